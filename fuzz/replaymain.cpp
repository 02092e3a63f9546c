// Runs a harness once on every file of the corpus folders (or files) given, in a normal build
// without libFuzzer, so the seed corpora and every input a fuzz run once found stay tested.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
#ifdef SKIFTORA_FUZZ_INITIALIZE // the harness has set-up of its own
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
#endif

namespace {

QStringList InputsOf(const QString& path) {
    if (!QFileInfo(path).isDir())
        return {path};
    QStringList inputs;
    const QDir dir(path);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        inputs << dir.filePath(name);
    return inputs;
}

} // namespace

int main(int argc, char** argv) {
#ifdef SKIFTORA_FUZZ_INITIALIZE
    LLVMFuzzerInitialize(&argc, &argv);
#endif
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        const QStringList inputs = InputsOf(QFile::decodeName(argv[i]));
        if (inputs.isEmpty()) {
            std::fprintf(stderr, "no inputs in %s\n", argv[i]);
            return 1;
        }
        for (const QString& input : inputs) {
            QFile file(input);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(input));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            std::fprintf(stderr, "%s (%lld bytes)\n", qPrintable(input),
                         static_cast<long long>(bytes.size()));
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                   static_cast<std::size_t>(bytes.size()));
            ++count;
        }
    }
    std::fprintf(stderr, "%d inputs replayed\n", count);
    return count > 0 ? 0 : 1;
}
