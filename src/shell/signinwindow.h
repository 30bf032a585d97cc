#pragma once
// SignInWindow: the sign-in screen.  A name chosen in the list or typed into the
// box (confirmed with "确定" or Esc) becomes the signed-in member; the screen
// has no other way out.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace qinvera::shell {

class Context;

class SignInWindow : public QDialog {
    Q_OBJECT
public:
    explicit SignInWindow(Context &ctx, QWidget *parent = nullptr);
    ~SignInWindow() override;

    QComboBox *names() const { return m_names; }
    QLineEdit *nameBox() const { return m_box; }
    QPushButton *okButton() const { return m_ok; }
    QCheckBox *autoBox() const { return m_auto; }

    // "确定" (also Esc): signs in with the typed name.
    void confirm();
    // A confirmed choice in the list.
    void chooseName(int index);

    void reject() override { confirm(); }  // Esc is "确定"

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void finish();

    Context &m_ctx;
    QComboBox *m_names = nullptr;
    QLineEdit *m_box = nullptr;
    QPushButton *m_ok = nullptr;
    QCheckBox *m_auto = nullptr;
    bool m_oldShowDeleted = false;
    bool m_done = false;
};

// Opens the sign-in screen through the context's screen runner.
void openSignIn(Context &ctx);

}  // namespace qinvera::shell
