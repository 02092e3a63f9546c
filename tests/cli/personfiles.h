#pragma once
// Data files for the command-line tests, written by the store as the window writes them.

#include "store/datafile.h"
#include "store/persondata.h"

#include <QString>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Writes person `person`'s file into `folder`, where it must not exist yet: the person's
// defaults, then what `fill` puts in. Call it in ASSERT_NO_FATAL_FAILURE.
inline void WritePersonFile(const QString& folder, int person,
                            const std::function<void(store::PersonRecord&)>& fill) {
    auto record = std::make_unique<store::PersonRecord>();
    store::DataStore store(*record);
    store.SetDataFolder(folder);
    ASSERT_EQ(store.LoadPerson(person).status, store::LoadStatus::NoFile);
    fill(*record);
    ASSERT_TRUE(store.SavePerson().Ok());
}
