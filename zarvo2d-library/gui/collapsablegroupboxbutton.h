#pragma once

#include <QGroupBox>
#include <QPoint>

/// A group box with an arrow in its top right corner. A left click on the arrow (press and
/// release on the same pixel) toggles the collapsed flag and announces it; the box itself hides
/// nothing, its owner shows or hides the contents on collapseEvent().
class CollapsableGroupBoxButton : public QGroupBox
{
    Q_OBJECT

public:
    explicit CollapsableGroupBoxButton(const QString& title, QWidget* parent = nullptr);

    /// Stores the flag; a visible box announces it and repaints at once.
    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return m_collapsed; }

signals:
    void collapseEvent(bool collapsed);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    /// Where a left press on the arrow lands: 32 by 20 pixels at the top right of the frame.
    QRect arrowArea() const;
    void announce();

    bool m_collapsed = false;
    QPoint m_pressPosition;
};
