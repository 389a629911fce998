#pragma once
// The about box: the program's name and version, the author's home page and
// mail address as links the desktop opens (through the http/https/mailto
// check of ExternalLink.h).
#include <QDialog>
#include <QLabel>

#include <functional>
#include <string>

class QPushButton;

// The version of this build ("" when the build gave none).
std::string GetVersionString();

// A label that calls OnClick when the user clicks it.
class TLinkLabel : public QLabel {
public:
    explicit TLinkLabel(const QString& text, QWidget* parent = nullptr);
    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TFormVersion : public QDialog {
public:
    explicit TFormVersion(QWidget* parent = nullptr);

    // The version label from the build.
    void ShowVersion();
    // Hands the clicked label's whole text to the desktop.
    void LabelUrlClick(const QLabel* label);

    QLabel* ImageIcon;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* LabelFileVersion;
    QLabel* Label3;
    TLinkLabel* LabelUrl;
    QLabel* Label4;
    TLinkLabel* LabelMail;
    QPushButton* BtnClose;

protected:
    void showEvent(QShowEvent* event) override;
};
