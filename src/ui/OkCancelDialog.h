#pragma once
// A modal dialog with its body above a strip holding OK and キャンセル.
// Neither button is a default button: Enter and Escape close nothing (a
// dialog would otherwise press the first auto-default button on Enter and
// cancel on Escape); the window's close box cancels. FormShow runs each
// time the dialog is shown, BtnOkClick when OK is clicked.
#include <QDialog>

class QPushButton;

class TOkCancelDialog : public QDialog {
    Q_OBJECT

public:
    QWidget* PanelMenu;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;

    virtual void FormShow() = 0;
    // Decides whether to accept().
    virtual void BtnOkClick() = 0;

protected:
    explicit TOkCancelDialog(QWidget* parent);
    // Lays out body above the button strip; call once the body (and every
    // button inside it) exists.
    void PlaceBody(QWidget* body);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
