// Saves person 0 over and over, alternating two whole versions of the record, until it is
// killed. Each save is a full new version: the overwrite is confirmed, so no check of the
// file on disk shortens it. Writes "ready" once the store is set up and "saved" after every
// save that reported success, so its killer knows which versions must have reached the disk.

#include "versions.h"

#include "store/datafile.h"

#include <cstdio>
#include <cstring>
#include <memory>

int main() {
    const auto record = std::make_unique<store::TPersonData>();
    store::DataStore store(*record);
    store.InitDataFolder();
    store.LoadPerson(0);
    const QByteArray versions[] = {stress::Version(0), stress::Version(1)};

    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (unsigned n = 0;; n ^= 1) {
        std::memcpy(static_cast<void*>(record.get()), versions[n].constData(),
                    store::kPersonDataSize);
        const store::SaveResult result = store.SavePerson(store::Overwrite::Confirmed);
        if (!result.Ok()) {
            std::fprintf(stderr, "%s\n", result.message.toUtf8().constData());
            return 1;
        }
        std::fputs("saved\n", stdout);
        std::fflush(stdout);
    }
}
