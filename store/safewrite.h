#pragma once
// Writing a small private file of the data folder all or nothing: the person's settings
// file beside the data file goes through here. The data file's own save (store/datafile.h)
// adds its checks around the same steps.

#include <QByteArray>
#include <QString>

namespace store {

// Writes `bytes` to `path` through a temporary file that replaces the old one only when every
// byte was written, with mode 0600, then flushes the folder so a power cut cannot bring the
// old file back. Empty when written; otherwise why not, as a Swedish clause ("disken är
// full"), and the old file is as it was.
QString WriteWholeFile(const QString& path, const QByteArray& bytes);

} // namespace store
