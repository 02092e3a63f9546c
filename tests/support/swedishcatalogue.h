#pragma once
// Whether Qt's Swedish catalogue is installed: without it Qt's own texts stay English, and
// the tests that read them in Swedish are skipped with the reason.

namespace testsupport {

bool SwedishCatalogueInstalled();

} // namespace testsupport
