// Prints the MIME type a Qt desktop program gives each file named on the command line,
// one a line, by its name and content as the desktop's shared MIME database says
// (XDG_DATA_DIRS). With --content, by its content alone.
#include <cstdio>
#include <cstring>

#include <QCoreApplication>
#include <QMimeDatabase>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QMimeDatabase::MatchMode mode = QMimeDatabase::MatchDefault;
    const QMimeDatabase database;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--content") == 0) {
            mode = QMimeDatabase::MatchContent;
            continue;
        }
        const QMimeType type = database.mimeTypeForFile(QString::fromLocal8Bit(argv[i]), mode);
        std::printf("%s\n", type.name().toLocal8Bit().constData());
    }
    return 0;
}
