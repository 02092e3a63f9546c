#pragma once
// A one-page landscape A4 PDF file, drawn into memory first so that an existing file is
// replaced only by a complete page: the time report and the year overview both go through it.

#include <QString>

#include <functional>

class QPdfWriter;

namespace report {

// The path that means standard output ("--pdf -"), which gets the whole page once it is drawn.
inline constexpr char kStandardOutputName[] = "-";

// Draws the page with `draw` (which returns an empty text, or the sentence that says why the
// page could not be drawn), then replaces `path` with it whole. On failure returns false
// with the sentence in `error` (when given) and leaves `path` as it was.
bool WriteLandscapePdf(const QString& path, const QString& title,
                       const std::function<QString(QPdfWriter&)>& draw, QString* error);

// The sentence for a page that the PDF writer would not take.
QString PdfNotCreated(const QString& path);

} // namespace report
