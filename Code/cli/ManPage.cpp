// Writes quorvid-batch's manual page at build time.
#include "BatchOptions.h"

#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    // Exactly one argument, the output path, is expected; anything else prints the usage and gives
    // status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    QFile file(QFile::decodeName(argv[1]));
    // Truncate replaces any older page, and a failure to open or write gives status 1.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(BatchManPage().toUtf8()) < 0) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
