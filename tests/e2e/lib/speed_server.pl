#!/usr/bin/perl
# A device server of the tests' own that will not set the speed, or not at once: it
# listens on a loopback port it chose itself (printed first, on a line of its own), takes
# one connection at a time, agrees to the line-settings Telnet option (44, RFC 2217) and answers the client's
# settings; each answer is the value asked, but for the speed:
#   kept-at-open     every speed asked is answered with 4800 baud;
#   silent-at-open   no speed asked is answered;
#   kept-on-change   the first speed asked (the open's) is set, every later one is
#                    answered with that same speed;
#   silent-on-change the first speed asked is set, no later one is answered;
#   closes-first     the first connection is closed as soon as it is taken (a server
#                    still ending the one before); later ones have every speed set.
# With a LINE (the card's end of a pty), the bytes go both ways between the connection
# and the line, and the speed and framing it sets are set on the line, as a real server's.
# Each connection taken and each speed asked is logged on stderr, "connection N at UPTIME"
# and "speed N asked at UPTIME" (the machine's uptime in seconds, as /proc/uptime has it).
#
# usage: speed_server.pl MODE [LINE]
use strict;
use warnings;
use IO::Socket::INET;
use IO::Select;
use POSIX ();

my ($mode, $line_path) = @ARGV;
die "usage: speed_server.pl MODE [LINE]\n"
    unless defined $mode && $mode =~ /^((kept|silent)-(at-open|on-change)|closes-first)$/;

use constant { IAC => 255, SB => 250, SE => 240, WILL => 251, WONT => 252, DO => 253, DONT => 254 };
use constant { COM_PORT => 44, SET_BAUDRATE => 1, SET_DATASIZE => 2, SET_STOPSIZE => 4 };

$| = 1;
my $listener = IO::Socket::INET->new(Listen => 5, LocalAddr => '127.0.0.1', LocalPort => 0, ReuseAddr => 0)
    or die "speed_server: $!\n";
print $listener->sockport, "\n";

my %speeds = (1200 => POSIX::B1200(), 4800 => POSIX::B4800(), 9600 => POSIX::B9600());

# The machine's uptime in seconds, as /proc/uptime has it.
sub uptime {
    open(my $uptime, '<', '/proc/uptime') or die "speed_server: /proc/uptime: $!\n";
    my ($now) = split ' ', scalar <$uptime>;
    return $now;
}

my $connections = 0;
while (my $client = $listener->accept) {
    $connections++;
    print STDERR "connection $connections at ", uptime(), "\n";
    serve($client) unless $mode eq 'closes-first' && $connections == 1;
    close $client;
}

sub serve {
    my ($client) = @_;
    my $line;
    if (defined $line_path) {
        open($line, '+<', $line_path) or die "speed_server: $line_path: $!\n";
        binmode $line;
    }
    # The line starts as a real server's configured one: 9600 baud, 8N2, raw.
    my ($baud, $datasize, $stopsize) = (9600, 8, 2);
    my $speeds_asked = 0;
    my $in = '';
    # The line's bytes go to the client only once the option is agreed (the card's
    # bytes relayed before the agreement left gensio without the option in some runs).
    my $select = IO::Select->new($client);

    my $send = sub { syswrite($client, $_[0]) };
    my $set_line = sub {
        return unless $line;
        my $tio = POSIX::Termios->new;
        $tio->getattr(fileno $line) or return;
        $tio->setiflag(0);
        $tio->setoflag(0);
        $tio->setlflag(0);
        my $csize = $datasize == 7 ? POSIX::CS7() : POSIX::CS8();
        $tio->setcflag(POSIX::CREAD() | POSIX::CLOCAL() | $csize | ($stopsize == 2 ? POSIX::CSTOPB() : 0));
        my $speed = $speeds{$baud} // POSIX::B9600();
        $tio->setispeed($speed);
        $tio->setospeed($speed);
        $tio->setattr(fileno $line, POSIX::TCSANOW());
    };
    $set_line->();
    my $answer = sub {
        my ($command, $value) = @_;
        $value =~ s/\xff/\xff\xff/g;
        $send->(pack('C4', IAC, SB, COM_PORT, $command + 100) . $value . pack('C2', IAC, SE));
    };
    my $setting = sub {
        my ($command, $value) = @_;
        if ($command == SET_BAUDRATE) {
            my $asked = unpack('N', $value);
            if ($asked == 0) {  # a question: the speed now
                $answer->($command, pack('N', $baud));
                return;
            }
            $speeds_asked++;
            print STDERR "speed $asked asked at ", uptime(), "\n";
            if ($mode eq 'kept-at-open') {
                $answer->($command, pack('N', 4800));
            } elsif ($mode eq 'silent-at-open') {
                return;
            } elsif ($speeds_asked == 1 || $mode eq 'closes-first') {
                $baud = $asked;
                $set_line->();
                $answer->($command, $value);
            } elsif ($mode eq 'kept-on-change') {
                $answer->($command, pack('N', $baud));
            }
            return;
        }
        $datasize = unpack('C', $value) if $command == SET_DATASIZE && length $value && ord $value;
        $stopsize = unpack('C', $value) if $command == SET_STOPSIZE && length $value && ord $value;
        $set_line->();
        # Every other setting is answered with the value asked.
        $answer->($command, $value) if $command <= 12;
    };

    for (;;) {
        for my $ready ($select->can_read) {
            my $got = '';
            my $n = sysread($ready, $got, 4096);
            if (!$n) {
                close $line if $line;
                return;
            }
            if ($line && $ready == $line) {
                $got =~ s/\xff/\xff\xff/g;
                $send->($got);
                next;
            }
            $in .= $got;
            my $data = '';
            while (length $in) {
                my $c = ord substr($in, 0, 1);
                if ($c != IAC) {
                    $in =~ s/^([^\xff]+)//;
                    $data .= $1;
                    next;
                }
                last if length $in < 2;
                my $verb = ord substr($in, 1, 1);
                if ($verb == IAC) {
                    $data .= "\xff";
                    substr($in, 0, 2) = '';
                } elsif ($verb >= WILL && $verb <= DONT) {
                    last if length $in < 3;
                    my $option = ord substr($in, 2, 1);
                    substr($in, 0, 3) = '';
                    # Option 44 agreed both ways; every other option refused.
                    if ($verb == WILL) {
                        $send->(pack('C3', IAC, $option == COM_PORT ? DO : DONT, $option));
                        $select->add($line) if $line && $option == COM_PORT;
                    } elsif ($verb == DO) {
                        $send->(pack('C3', IAC, $option == COM_PORT ? WILL : WONT, $option));
                    }
                } elsif ($verb == SB) {
                    my $end = index($in, pack('C2', IAC, SE));
                    # (an IAC IAC inside ends in IAC too: look past doubled ones)
                    while ($end >= 0) {
                        my $before = substr($in, 3, $end - 3);
                        my $count = () = $before =~ /\xff/g;
                        last if $count % 2 == 0;
                        $end = index($in, pack('C2', IAC, SE), $end + 1);
                    }
                    last if $end < 0;
                    my $body = substr($in, 2, $end - 2);
                    substr($in, 0, $end + 2) = '';
                    $body =~ s/\xff\xff/\xff/g;
                    my ($option, $command) = unpack('C2', $body);
                    $setting->($command, substr($body, 2)) if $option == COM_PORT && defined $command;
                } else {
                    substr($in, 0, 2) = '';
                }
            }
            syswrite($line, $data) if $line && length $data;
        }
    }
}
