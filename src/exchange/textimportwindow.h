#pragma once
// TextImportWindow: importing poems from a text file, in two forms —
// classical poems into poem ("从文本文件引入古代诗词", pfromtxt) and members'
// poems into userpoem ("从文本文件引入网友诗词", ufromtxt).  The window holds
// the file name, the markers, the chosen author or member and the options;
// the import itself is importClassicalPoems / importMemberPoems, with the
// progress in the wait window.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qinvera::shell {
class Context;
}

namespace qinvera::framework {
class WaitWindow;
}

namespace qinvera::exchange {

class TextImportWindow : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Classical, Members };
    TextImportWindow(shell::Context &ctx, Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }

    QLineEdit *fileName;
    QLineEdit *titleMarker, *authorMarker, *annotationMarker;
    QComboBox *chosenName;  // the author (poet) or member (poemuser); first entry: none
    QCheckBox *replaceContent = nullptr, *replaceAnnotation = nullptr, *replaceImpressions = nullptr,
              *replaceAll = nullptr;                             // classical only
    QRadioButton *titleBefore = nullptr, *titleAfter = nullptr;  // members only
    QPushButton *chooseButton, *viewButton, *startButton, *closeButton;
    framework::WaitWindow *waitWindow;

    void chooseFile();
    void viewFile();
    void start();

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    shell::Context &m_ctx;
    Kind m_kind;
};

}  // namespace qinvera::exchange
