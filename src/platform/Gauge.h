#pragma once

#include <QProgressBar>

// A horizontal progress gauge with the percentage shown in it. The progress always stays
// within minimum and maximum: a value outside is held at the nearer end, and lowering the
// maximum below the progress lowers the progress.
class TGauge : public QProgressBar {
    Q_OBJECT
public:
    explicit TGauge(QWidget *parent = nullptr);

    int Progress() const { return m_progress; }
    void SetProgress(int value);
    int MinValue() const { return m_min; }
    void SetMinValue(int value);
    int MaxValue() const { return m_max; }
    void SetMaxValue(int value);
    // Whole percent done, as the gauge shows it.
    int PercentDone() const;

private:
    void sync();
    int m_min = 0;
    int m_max = 100;
    int m_progress = 0;
};
