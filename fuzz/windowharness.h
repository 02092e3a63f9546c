#pragma once
// How the harnesses that drive the main window start: an offscreen application over a data
// folder of their own, C number formats and the report's start stamp; the defaults of a
// person, which their properties compare with; and window operations run as a handler would.

#include "platform/errors.h"
#include "store/defaults.h"
#include "store/persondata.h"
#include "timetext/calendar.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace fuzzsupport {

inline std::unique_ptr<QApplication> StartWindowApplication(int* argc, char*** argv,
                                                            const QTemporaryDir& dataHome) {
    if (!dataHome.isValid())
        std::abort();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    QLocale::setDefault(QLocale::c());
    timetext::InitStartStamp();
    return std::make_unique<QApplication>(*argc, *argv);
}

inline void MakePersonDefaults(store::PersonRecord& record, int person) {
    store::ResetToBaseDefaults(record);
    store::ApplyPersonDefaults(record, person);
}

// Runs a window operation the way its handler guard would; false when a damaged field
// stopped it. Any other exception escapes and ends the run.
template <typename Operation> bool Attempt(Operation operation) {
    try {
        operation();
        return true;
    } catch (const platform::RangeError&) {
        return false;
    } catch (const platform::IntOverflowError&) {
        return false;
    }
}

} // namespace fuzzsupport
