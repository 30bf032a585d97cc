#include "exchange/textexportdialog.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "exchange/exchangescreens.h"
#include "exchange/textexport.h"
#include "shell/context.h"
#include "store/prompt.h"
#include "store/store.h"

namespace qinvera::exchange {

namespace {

QGroupBox *optionGroup(QWidget *parent, const QString &title, std::initializer_list<QRadioButton **> buttons,
                       std::initializer_list<const char *> captions)
{
    auto *box = new QGroupBox(title, parent);
    auto *lay = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    auto caption = captions.begin();
    for (QRadioButton **b : buttons) {
        *b = new QRadioButton(QString::fromUtf8(*caption++), box);
        group->addButton(*b);
        lay->addWidget(*b);
    }
    (*buttons.begin())[0]->setChecked(true);
    return box;
}

}  // namespace

TextExportDialog::TextExportDialog(shell::Context &ctx, store::WorkArea &source, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_source(source)
{
    setWindowTitle(QStringLiteral("生成文本文件"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *lay = new QVBoxLayout(this);
    auto *fileRow = new QHBoxLayout;
    chooseButton = new QPushButton(QStringLiteral("选择文件"), this);
    fileName = new QLineEdit(this);
    fileName->setMinimumWidth(340);
    fileRow->addWidget(chooseButton);
    fileRow->addWidget(fileName, 1);
    lay->addLayout(fileRow);

    auto *groups = new QHBoxLayout;
    groups->addWidget(optionGroup(this, QStringLiteral("同名文件生成方式"), {&appendToFile, &overwriteFile},
                                  {"追加在原文件末", "覆盖原文件"}));
    groups->addWidget(optionGroup(this, QStringLiteral("生成文件的内容"), {&currentPoem, &wholeSelection},
                                  {"当前诗词", "全部符合条件诗词"}));
    groups->addWidget(optionGroup(this, QStringLiteral("生成文件网友可否引入"), {&importable, &readable, &catalogue},
                                  {"可用Qinvera引入", "包括内容，不可引入", "仅有题目，不可引入"}));
    lay->addLayout(groups);

    auto *buttons = new QHBoxLayout;
    startButton = new QPushButton(QStringLiteral("开始生成"), this);
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    buttons->addStretch(1);
    buttons->addWidget(startButton);
    buttons->addWidget(closeButton);
    lay->addLayout(buttons);

    connect(chooseButton, &QPushButton::clicked, this, &TextExportDialog::chooseFile);
    connect(startButton, &QPushButton::clicked, this, &TextExportDialog::write);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TextExportDialog::chooseFile()
{
    store::FileRequest r;
    r.title = QStringLiteral("选择文本文件:");
    // Beside the file named, when it is named with its whole path; else the
    // chooser's own start (the last folder used, or the home folder).
    const QFileInfo named(fileName->text().trimmed());
    if (!fileName->text().trimmed().isEmpty() && named.isAbsolute())
        r.directory = named.absolutePath();
    r.filter = QStringLiteral("文本文件 (*.txt);;所有文件 (*)");
    // The file may be new: the chooser that also takes a new name.
    const QString path = m_ctx.prompt().saveFile(r);
    if (!path.isEmpty())
        fileName->setText(path);
}

void TextExportDialog::write()
{
    TextExportOptions o;
    o.fileName = fileName->text();
    o.append = appendToFile->isChecked();
    o.wholeSelection = wholeSelection->isChecked();
    o.layout = importable->isChecked() ? TextLayout::Importable
               : readable->isChecked() ? TextLayout::Readable
                                       : TextLayout::Catalogue;
    const TextExportResult r = exportText(m_source, o);
    m_ctx.prompt().show(messageOf(r.notice));
}

}  // namespace qinvera::exchange
