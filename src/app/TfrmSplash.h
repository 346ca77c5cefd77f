#pragma once

#include <QTimer>
#include <QWidget>

// The start-up window: borderless, white, centred and on top, with the
// product mark, a small animation and "Starting up ...".
class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
    int m_frame = 0;
};
