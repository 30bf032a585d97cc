#pragma once
// The browser's two print layouts over the poem record set: the full text
// poemmain and the table of contents poemml.  One function renders a layout
// to a document; preview, printing and PDF all use it.
#include <QString>
#include <memory>

#include "framework/pagedprint.h"

class QTextDocument;

namespace qinvera::store {
class Store;
}

namespace qinvera::browser {

enum class Layout { PoemMain, PoemMl };

struct PrintOptions {
    bool notes = true;        // printNotes: print 考证
    bool impressions = true;  // printImpressions: print 感想
    bool source = true;       // printSource: print 出处
    int alignment = 1;        // printAlignment: 1 left, 2 right, 3 centred
};

// HTML of a layout over the record set, in its current order (read from
// the database in blocks, not from what a grid has cached).
QString layoutHtml(store::Store &store, Layout layout, const PrintOptions &options);
// The same layout a block of records at a time, for printing page by page
// (framework/pagedprint.h); the catalogue's later blocks carry its heading row.
framework::LayoutBlocks layoutBlocks(store::Store &store, Layout layout, const PrintOptions &options,
                                     int blockSize = 200);
std::unique_ptr<QTextDocument> renderLayout(store::Store &store, Layout layout, const PrintOptions &options);
// Saves a rendered layout as a PDF file; false when it cannot be written.
bool saveLayoutPdf(QTextDocument &doc, const QString &path);

}  // namespace qinvera::browser
