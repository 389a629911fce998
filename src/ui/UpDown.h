#pragma once
// An up-down control: two arrow buttons over a position held within
// Min..Max (no wrap-around). It is bound to no edit; its owner shows the
// value. Clicked fires after every click, also when the position stayed at
// a limit.
#include <QWidget>

class QToolButton;

class TUpDown : public QWidget {
    Q_OBJECT

public:
    TUpDown(int min, int max, QWidget* parent = nullptr);

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    // Held to Min..Max.
    void SetPosition(int position);

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

signals:
    void Clicked();

private:
    void Step(int delta);

    int min_, max_, position_;
    QToolButton* up_;
    QToolButton* down_;
};
