#include "framework/printlayout.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include "shell/context.h"

namespace qinvera::framework {

namespace {
QHash<QString, LayoutFunction> &registry()
{
    static QHash<QString, LayoutFunction> r;
    return r;
}
}  // namespace

QString layoutName(const QString &printLayout)
{
    QString s = printLayout.trimmed();
    const qsizetype cut = std::max(s.lastIndexOf(u'\\'), s.lastIndexOf(u'/'));
    if (cut >= 0)
        s = s.mid(cut + 1);
    const qsizetype dot = s.lastIndexOf(u'.');
    if (dot > 0)
        s = s.left(dot);
    return s.toLower();
}

void registerLayout(const QString &name, LayoutFunction f) { registry().insert(layoutName(name), std::move(f)); }

bool hasLayout(const QString &printLayout)
{
    const QString n = layoutName(printLayout);
    return !n.isEmpty() && registry().contains(n);
}

QString layoutHtml(shell::Context &ctx, const QString &printLayout)
{
    auto it = registry().constFind(layoutName(printLayout));
    if (it == registry().constEnd())
        return QString();
    return (*it)(ctx);
}

std::unique_ptr<QTextDocument> renderLayout(shell::Context &ctx, const QString &printLayout)
{
    if (!hasLayout(printLayout))
        return nullptr;
    auto doc = std::make_unique<QTextDocument>();
    QFont f(QStringLiteral("Noto Serif CJK SC"), 12);
    f.setStyleHint(QFont::Serif);
    doc->setDefaultFont(f);
    doc->setHtml(layoutHtml(ctx, printLayout));
    return doc;
}

bool saveLayoutPdf(shell::Context &ctx, const QString &printLayout, const QString &pdfPath)
{
    std::unique_ptr<QTextDocument> doc = renderLayout(ctx, printLayout);
    if (!doc)
        return false;
    QPdfWriter writer(pdfPath);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    writer.setTitle(layoutName(printLayout));
    doc->print(&writer);
    return QFile::exists(pdfPath) && QFileInfo(pdfPath).size() > 0;
}

QString alignmentOf(int printAlignment)
{
    switch (printAlignment) {
    case 2:
        return QStringLiteral("right");
    case 3:
        return QStringLiteral("center");
    default:
        return QStringLiteral("left");
    }
}

QString htmlText(const QString &text)
{
    QString s = text.toHtmlEscaped();
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    s.replace(u'\n', QStringLiteral("<br/>"));
    return s;
}

}  // namespace qinvera::framework
