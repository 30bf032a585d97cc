#pragma once
// TextExportDialog ("生成文本文件", poemtotxt): writes the current poem or every
// poem of the source's record set to a text file in one of the three
// layouts.  The source is the work area of the form that opened it: poem
// (browser, poem entry), the favourites view poemscsc, or userpoem (the
// composition workbenches).
#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qinvera::shell {
class Context;
}
namespace qinvera::store {
class WorkArea;
}

namespace qinvera::exchange {

class TextExportDialog : public QDialog {
    Q_OBJECT
public:
    TextExportDialog(shell::Context &ctx, store::WorkArea &source, QWidget *parent = nullptr);

    QPushButton *chooseButton, *startButton, *closeButton;
    QLineEdit *fileName;
    QRadioButton *appendToFile, *overwriteFile;       // 同名文件生成方式
    QRadioButton *currentPoem, *wholeSelection;       // 生成文件的内容
    QRadioButton *importable, *readable, *catalogue;  // 生成文件网友可否引入

    void chooseFile();
    void write();

private:
    shell::Context &m_ctx;
    store::WorkArea &m_source;
};

}  // namespace qinvera::exchange
