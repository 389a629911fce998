#pragma once
// The station order dialog: which stations the grid shows as columns, and
// in which order. It edits a configuration of its own; its caller copies the
// live one in before showing it and takes it back on OK.
#include <QDialog>

#include <memory>

class QPushButton;
class QWidget;
class TFrameConfigTvColumn;
class TPanelTvProgramColumnConfig;

class TFormConfigTvProgColumnCh : public QDialog {
public:
    explicit TFormConfigTvProgColumnCh(QWidget* parent = nullptr);
    // The frame goes first, then the configuration.
    ~TFormConfigTvProgColumnCh() override;

    std::unique_ptr<TPanelTvProgramColumnConfig> Config;
    TFrameConfigTvColumn* Column;
    QWidget* PanelMenu;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
};
