// Saves person 0 over and over, each time the next version of the record, until it is killed.
// It starts as the program does: it loads the file a killed run left and goes on from that
// version. Every save is an ordinary one, with the check for a file changed on disk in play:
// it must find the file as its own load or last save left it. Writes "ready" once loaded and
// "saved N" after every save of version N that reported success, so its killer knows which
// version must have reached the disk.

#include "versions.h"

#include "store/datafile.h"

#include <cstdio>
#include <cstring>
#include <memory>

int main() {
    const auto record = std::make_unique<store::PersonRecord>();
    store::DataStore store(*record);
    store.InitDataFolder();
    const store::LoadResult loaded = store.LoadPerson(0);
    std::uint64_t n = 0;
    if (loaded.status == store::LoadStatus::Loaded) {
        const QByteArray bytes(reinterpret_cast<const char*>(record.get()),
                               static_cast<qsizetype>(store::kPersonDataSize));
        n = stress::VersionNumberOf(bytes);
    } else if (loaded.status != store::LoadStatus::NoFile) {
        std::fprintf(stderr, "load: %s\n", loaded.message.toUtf8().constData());
        return 1;
    }

    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (;;) {
        ++n;
        std::memcpy(static_cast<void*>(record.get()), stress::Version(n).constData(),
                    store::kPersonDataSize);
        const store::SaveResult result = store.SavePerson();
        if (!result.Ok()) {
            std::fprintf(stderr, "%s\n", result.message.toUtf8().constData());
            return 1;
        }
        std::printf("saved %llu\n", static_cast<unsigned long long>(n));
        std::fflush(stdout);
    }
}
