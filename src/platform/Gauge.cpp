/*
 * Keeps the gauge's own minimum, maximum and progress, and shows only the percentage done on a
 * progress bar whose range is fixed at 0 to 100. Each setter first clamps its state and then calls
 * sync.
 */
#include "platform/Gauge.h"

#include <algorithm>

TGauge::TGauge(QWidget *parent) : QProgressBar(parent)
{
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
    setFormat(QStringLiteral("%p%"));
    sync();
}

void TGauge::SetProgress(int value)
{
    m_progress = std::clamp(value, m_min, std::max(m_min, m_max));
    sync();
}

void TGauge::SetMinValue(int value)
{
    m_min = value;
    if (m_max < m_min)
        m_max = m_min;
    m_progress = std::clamp(m_progress, m_min, m_max);
    sync();
}

void TGauge::SetMaxValue(int value)
{
    m_max = value;
    if (m_min > m_max)
        m_min = m_max;
    m_progress = std::clamp(m_progress, m_min, m_max);
    sync();
}

int TGauge::PercentDone() const
{
    const qint64 span = qint64(m_max) - m_min;
    // When minimum equals maximum, the span is zero and the gauge shows 0 rather than dividing by
    // zero.
    if (span <= 0)
        return 0;
    // Counted in 64 bits, so extreme ranges cannot overflow. With minimum 10, maximum 30 and
    // progress 15, this gives 5 * 100 / 20 = 25.
    return int((qint64(m_progress) - m_min) * 100 / span);
}

void TGauge::sync()
{
    // QProgressBar resets itself when the range excludes its value, so the value goes last.
    blockSignals(true);
    setRange(0, 100);
    setValue(PercentDone());
    blockSignals(false);
    update();
}
