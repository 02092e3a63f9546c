// The data file side of the whole-process figures: writes the sample person's data file, or
// loads and saves it once, as the program does when the user changes person, or does the
// same round trip at the floor of a durable save. The last two share this one program, so
// both pay the same process start and the comparison is of the round trips alone.
//
// usage: bench_store prepare FOLDER   writes FOLDER/pel_vik0.dat (the sample record)
//        bench_store loadsave FOLDER  one LoadPerson(0) + SavePerson() of that file
//        bench_store floor FOLDER     one bench::DurableRewrite() of that file
//        bench_store start FOLDER     the same process start, without loading or saving

#include "bench/durablefloor.h"
#include "bench/samplerecord.h"
#include "store/datafile.h"
#include "store/persondata.h"

#include <QString>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s prepare|loadsave|floor|start FOLDER\n", argv[0]);
        return 2;
    }
    const char* mode = argv[1];
    // Half a megabyte: on the heap, as the program's own record is not on any stack.
    auto record = std::make_unique<store::PersonRecord>();
    store::DataStore store(*record);
    store.SetDataFolder(QString::fromLocal8Bit(argv[2]));
    if (std::strcmp(mode, "start") == 0)
        return 0;
    if (std::strcmp(mode, "floor") == 0)
        return bench::DurableRewrite(std::string(argv[2]) + "/pel_vik0.dat") ? 0 : 1;
    if (std::strcmp(mode, "prepare") == 0) {
        store.LoadPerson(0);
        bench::FillSampleRecord(*record);
        // Replaces whatever sample an earlier run left.
        const store::SaveResult saved = store.SavePerson(store::Overwrite::Confirmed);
        if (!saved.Ok())
            std::fprintf(stderr, "%s\n", qPrintable(saved.message));
        return saved.Ok() ? 0 : 1;
    }
    if (std::strcmp(mode, "loadsave") == 0) {
        const store::LoadResult loaded = store.LoadPerson(0);
        if (loaded.status != store::LoadStatus::Loaded) {
            std::fprintf(stderr, "no readable pel_vik0.dat in %s\n", argv[2]);
            return 1;
        }
        const store::SaveResult saved = store.SavePerson();
        if (!saved.Ok())
            std::fprintf(stderr, "%s\n", qPrintable(saved.message));
        return saved.Ok() ? 0 : 1;
    }
    std::fprintf(stderr, "unknown mode %s\n", mode);
    return 2;
}
