#pragma once
// Print layouts: each layout is a function that writes the page as HTML
// from the run's context (the current records, the print options printNotes,
// printImpressions, printSource, printAlignment).  One function renders a layout into a
// QTextDocument; preview, printing (reportprint.h) and PDF all use it.
//
// A screen names its layout in printLayout as "reports\poemmain" (or just
// "poemmain"); the layout's screen helper registers it once:
//     framework::registerLayout("poemmain", [](shell::Context &ctx) { return html; });
#include <QString>
#include <functional>
#include <memory>

class QTextDocument;

namespace qinvera::shell {
class Context;
}

namespace qinvera::framework {

using LayoutFunction = std::function<QString(shell::Context &ctx)>;

// The layout name of a printLayout: the last part after "\" or "/", without an
// extension, lower case ("reports\poemmain" → "poemmain").
QString layoutName(const QString &printLayout);

void registerLayout(const QString &name, LayoutFunction f);
bool hasLayout(const QString &printLayout);

// The page as HTML; empty when no such layout is registered.
QString layoutHtml(shell::Context &ctx, const QString &printLayout);
// The rendered document (default font and page margins of the system);
// nullptr when no such layout is registered.
std::unique_ptr<QTextDocument> renderLayout(shell::Context &ctx, const QString &printLayout);
// Saves the rendered layout as a PDF file; false when there is no layout or
// the file cannot be written.
bool saveLayoutPdf(shell::Context &ctx, const QString &printLayout, const QString &pdfPath);

// Helpers for layout writers.
// "left", "right" or "center" for printAlignment (1 left, 2 right, 3 centred).
QString alignmentOf(int printAlignment);
// HTML-escaped text with line breaks kept.
QString htmlText(const QString &text);

}  // namespace qinvera::framework
