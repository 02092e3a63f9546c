#pragma once
// The framework's default error report. Every event handler of the window runs through
// Guarded(): a range, overflow or date error (or any other exception) stops that handler,
// is shown in a message box with its text, and the program goes on. No exception ever
// crosses Qt's event loop.

#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace platform {

using ErrorReporter = std::function<void(const QString& message)>;

// Shows `message` the default way: a modal message box titled with the application name.
// While one report is on screen, further reports (a repaint of the same damaged row, say)
// are dropped instead of stacking boxes.
void ReportError(const QString& message);

// Replaces the report (tests record the messages); an empty function restores the box.
void SetErrorReporter(ErrorReporter reporter);

template <typename Handler> void Guarded(Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& e) {
        ReportError(QString::fromUtf8(e.what()));
    } catch (...) {
        ReportError(QStringLiteral("Okänt fel"));
    }
}

} // namespace platform
