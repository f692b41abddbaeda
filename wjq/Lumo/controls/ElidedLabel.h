#pragma once
// A one-line static text that shows as much of its text as fits: cut at the end with an ellipsis,
// or, for a path, with the ellipsis in the middle so that the file name stays readable. The whole
// text stays the label's text.

#include <QLabel>

class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    enum Mode
    {
        EndEllipsis,
        PathEllipsis,
    };

    explicit ElidedLabel(Mode mode = EndEllipsis, QWidget* parent = nullptr);

    void SetMode(Mode mode);
    Mode GetMode() const { return m_mode; }
    // The text as drawn in the label's present width.
    QString ShownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Mode m_mode;
};
