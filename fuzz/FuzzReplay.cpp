// Runs one fuzz target over the files named on the command line, the way
// libFuzzer would, without libFuzzer: fuzz_replay <target> <file>...
// Exit code 0 when every input was read to its end (accepted or refused);
// a run that an input ends exits with 1 there, as the programs do.
#include "MvFuzzTargets.h"

#include <QFile>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <target> <file>...\n", argv[0]);
        return 2;
    }
    InitFuzzEnvironment(argv[0]);
    const MvFuzzTarget target = FuzzTargetByName(QString::fromLocal8Bit(argv[1]));
    if (!target) {
        std::fprintf(stderr, "no fuzz target %s\n", argv[1]);
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        QFile file(QString::fromLocal8Bit(argv[i]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        const QByteArray input = file.readAll();
        target(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
    }
    return 0;
}
