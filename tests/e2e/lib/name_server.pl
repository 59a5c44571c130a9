#!/usr/bin/perl
# A name server of the tests' own on UDP port 53 of ADDRESS (a loopback address of a
# network of the run's own, so that nothing reaches beyond the machine):
#   silent              reads every question and never answers, as an unreachable one;
#   answers NAME=IPV4.. answers each NAME's IPv4 address, no IPv6 address, and "no such
#                       name" for every other name.
# It prints "ready" once it listens, and logs each question ("asked NAME TYPE") on stderr.
#
# usage: name_server.pl ADDRESS silent | name_server.pl ADDRESS answers NAME=IPV4...
use strict;
use warnings;
use IO::Socket::INET;
use Socket qw(inet_aton);

my ($address, $mode, @known) = @ARGV;
die "usage: name_server.pl ADDRESS silent|answers NAME=IPV4...\n"
    unless defined $mode && $mode =~ /^(silent|answers)$/;
my %addresses = map { my ($name, $ipv4) = split /=/; (lc $name => $ipv4) } @known;

$| = 1;
my $socket = IO::Socket::INET->new(LocalAddr => $address, LocalPort => 53, Proto => 'udp')
    or die "name_server: $!\n";
print "ready\n";

use constant { TYPE_A => 1, NO_SUCH_NAME => 3 };

while (defined $socket->recv(my $question, 512)) {
    next if length $question < 12;
    my $id = unpack('n', $question);
    # The question's name, label by label, then its type and class.
    my ($at, @labels) = (12);
    while ($at < length $question) {
        my $size = ord substr($question, $at, 1);
        last if $size == 0 || $size > 63;
        push @labels, substr($question, $at + 1, $size);
        $at += 1 + $size;
    }
    next if $at + 5 > length $question;
    my $type = unpack('n', substr($question, $at + 1, 2));
    my $name = lc join('.', @labels);
    open(my $uptime, "<", "/proc/uptime") or die "name_server: /proc/uptime: $!\n";
    my ($now) = split " ", scalar <$uptime>;
    print STDERR "asked $name $type at $now\n";
    next if $mode eq 'silent';

    my $asked = substr($question, 12, $at + 5 - 12);
    my $ipv4 = $addresses{$name};
    my $answers = defined $ipv4 && $type == TYPE_A ? 1 : 0;
    # A response to a recursive question, recursion available; "no such name" for a name
    # not known at all.
    my $reply = pack('n6', $id, 0x8180 | (defined $ipv4 ? 0 : NO_SUCH_NAME), 1, $answers, 0, 0)
        . $asked;
    $reply .= pack('n3Nn', 0xc00c, TYPE_A, 1, 60, 4) . inet_aton($ipv4) if $answers;
    $socket->send($reply);
}
