/*
 * Draws a landscape A4 page into a memory buffer through the caller's callback, then sends the
 * bytes either to standard output or to WriteOutputFile. A failure at any step becomes one
 * sentence in the optional error text, and the destination is not touched until the drawing has
 * succeeded.
 */
#include "report/pdffile.h"

#include "platform/appinfo.h"
#include "platform/outputfile.h"

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <cstdio>

namespace report {

namespace {

// Fine enough for the thinnest rule, and the margin any printer leaves blank anyway.
constexpr int kPdfResolution = 600;
constexpr qreal kPdfMarginMm = 5.0;

} // namespace

QString PdfNotCreated(const QString& path) {
    return QStringLiteral("Kunde inte skapa PDF-filen %1.").arg(QDir::toNativeSeparators(path));
}

bool WriteLandscapePdf(const QString& path, const QString& title,
                       const std::function<QString(QPdfWriter&)>& draw, QString* error) {
    // The error is set only when a pointer was given, and the result is always false, so every
    // failure path can return fail(...).
    const auto fail = [error](const QString& message) {
        if (error != nullptr)
            *error = message;
        return false;
    };
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                        QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                        QPageLayout::Millimeter));
        writer.setCreator(platform::Caption());
        writer.setTitle(title);
        const QString problem = draw(writer);
        if (!problem.isEmpty())
            return fail(problem);
    }

    // The name "-" means standard output; a short write and a failed flush both count as failure.
    if (path == QLatin1String(kStandardOutputName)) {
        const auto size = static_cast<std::size_t>(pdf.size());
        if (std::fwrite(pdf.constData(), 1, size, stdout) != size || std::fflush(stdout) != 0)
            return fail(QStringLiteral("Kunde inte skriva PDF-filen till standard ut."));
        return true;
    }
    const QString problem = platform::WriteOutputFile(path, pdf);
    if (!problem.isEmpty())
        return fail(problem);
    return true;
}

} // namespace report
