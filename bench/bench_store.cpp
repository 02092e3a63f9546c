// The data file side of the whole-process figures: writes the sample person's data file, or
// loads and saves it once, as the program does when the user changes person, or does the
// same round trip at the floor of a durable save. The last two share this one program, so
// both pay the same process start and the comparison is of the round trips alone.
//
// usage: bench_store prepare FOLDER   writes FOLDER/pel_vik0.dat (the sample record)
//        bench_store loadsave FOLDER  one LoadPerson(0) + SavePerson() of that file
//        bench_store floor FOLDER     one bench::DurableRewrite() of that file
//        bench_store start FOLDER     the same process start, without loading or saving
//        bench_store eras FOLDER      adds pel_vik0-2031.dat, -2044.dat and -2057.dat, each the
//                                     sample moved to its years: a person of four full files
//        bench_store versions FOLDER N  N versions of FOLDER/pel_vik0.dat in its versions'
//                                     folder, saved over the week before now (so a save thins
//                                     none), each with one more day of the last two months
//                                     changed, and their log; the file becomes the last of them
//        bench_store floor2 FOLDER    the floor of a save that keeps a version: one
//                                     bench::DurableRewrite() of FOLDER/pel_vik0.dat and one of
//                                     FOLDER/version.gz
//
// loadsave counts each month's hours with the program's own rule, as the program does.

#include "bench/durablefloor.h"
#include "bench/samplerecord.h"
#include "pay/versiondiff.h"
#include "store/datafile.h"
#include "store/persondata.h"
#include "store/versionindex.h"
#include "store/versions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

bool WriteBytes(const QString& path, QByteArrayView bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes.data(), bytes.size()) == bytes.size();
}

QByteArrayView BytesOf(const store::PersonRecord& record) {
    return {reinterpret_cast<const char*>(&record), static_cast<qsizetype>(store::kPersonDataSize)};
}

int WriteEras(const QString& folder, store::PersonRecord& record) {
    bench::FillSampleRecord(record);
    for (const int era : {1, 2, 3}) {
        record.Year = static_cast<std::uint32_t>(store::EraFirstYear(era));
        if (!WriteBytes(folder + store::DataFileName(0, era), BytesOf(record)))
            return 1;
    }
    return 0;
}

// Written straight, without the syncs of a save, and described by one listing at the end, which
// builds the log from the bodies as the program does after versions were copied in.
int WriteVersions(const QString& folder, store::PersonRecord& record, int count) {
    bench::FillSampleRecord(record);
    const QString versions = store::VersionFolder(folder);
    if (!QDir().mkpath(versions))
        return 1;
    const QDateTime now = QDateTime::currentDateTime();
    // Typed day by day into the last two months, as a week of saves does; the file is the
    // last of them, so each version differs from it in a month or two.
    for (int i = 0; i < count; ++i) {
        store::DayEntry(record, 2026, 11 + 2 * i / count, 1 + i % 28).StartTime =
            static_cast<std::uint32_t>(6 * 3600 + 60 * (i % 120));
        const QDateTime at = now.addMSecs(-7LL * 24 * 3600 * 1000 * (count - i) / (count + 1));
        const QByteArray packed = store::Compressed(BytesOf(record), "pel_vik0.dat", at);
        if (!WriteBytes(versions + store::VersionFileName("pel_vik0.dat", at), packed))
            return 1;
    }
    if (!WriteBytes(folder + store::DataFileName(0), BytesOf(record)))
        return 1;
    return static_cast<int>(store::ListVersions(folder).size()) >= count ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3 && !(argc == 4 && std::strcmp(argv[1], "versions") == 0)) {
        std::fprintf(stderr,
                     "usage: %s prepare|loadsave|floor|floor2|start|eras FOLDER\n"
                     "       %s versions FOLDER COUNT\n",
                     argv[0], argv[0]);
        return 2;
    }
    store::CountVersionHoursWith(&pay::WorkedSecondsOfMonth);
    const char* mode = argv[1];
    // Half a megabyte: on the heap, as the program's own record is not on any stack.
    auto record = std::make_unique<store::PersonRecord>();
    store::DataStore store(*record);
    store.SetDataFolder(QString::fromLocal8Bit(argv[2]));
    if (std::strcmp(mode, "start") == 0)
        return 0;
    if (std::strcmp(mode, "floor") == 0)
        return bench::DurableRewrite(std::string(argv[2]) + "/pel_vik0.dat") ? 0 : 1;
    if (std::strcmp(mode, "floor2") == 0)
        return bench::DurableRewrite(std::string(argv[2]) + "/version.gz") &&
                       bench::DurableRewrite(std::string(argv[2]) + "/pel_vik0.dat")
                   ? 0
                   : 1;
    const QString folder = store.DataFolder();
    if (std::strcmp(mode, "eras") == 0)
        return WriteEras(folder, *record);
    if (std::strcmp(mode, "versions") == 0)
        return WriteVersions(folder, *record, std::atoi(argv[3]));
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
