#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;

// An encoder turns the text of a barcode item into a row of bars and spaces
// and paints it with its left edge at the left of the item's device rectangle.
// Each symbology gives its symbols as pattern strings: module patterns of 'b'
// (bar) and 's' (space) modules, or element patterns of 'n' (narrow) and 'w'
// (wide) elements that alternate bar, space, bar, ... from a bar.
class MvBarcode
{
public:
    virtual ~MvBarcode() = default;

    // Takes the text and the geometry for the next Draw. deviceRect is the
    // item's rectangle on the device, already normalised; scaleX is the page
    // context's device pixels per model unit, horizontally.
    void Layout(const QString& text, const QRect& deviceRect, float scaleX,
                double moduleInches, double wideRatio);

    // Paints the symbol for the current text, from the rectangle's left edge.
    virtual void Draw(QPainter* painter);

    // The patterns Draw paints, in order; empty patterns paint nothing.
    virtual QStringList Patterns() const = 0;

    // Width in device pixels of what Draw paints.
    int SymbolWidth() const;

    const QString& Text() const { return m_Text; }
    int Narrow() const { return m_Narrow; }
    int Wide() const { return m_Wide; }
    int Height() const { return m_Height; }
    int X() const { return m_X; }
    int Y() const { return m_Y; }

protected:
    // Paints one pattern at x without outline and advances x by its width.
    virtual void DrawPattern(QPainter* painter, const QString& pattern) = 0;
    virtual int PatternWidth(const QString& pattern) const = 0;

    void DrawModules(QPainter* painter, const QString& pattern);
    void DrawElements(QPainter* painter, const QString& pattern);
    int ModuleWidth(const QString& pattern) const;
    int ElementWidth(const QString& pattern) const;

    QString m_Text;
    int m_Narrow = 1;
    int m_Height = 0;
    int m_X = 0;
    int m_Y = 0;
    int m_Wide = 3;

private:
    void PaintRect(QPainter* painter, int width, bool bar);
    int m_Left = 0;
};

// Code 128. The text starts in set A and chooses its sets itself through the
// special codes 199 (CODE C), 200 (CODE B / FNC4) and 201 (FNC4 / CODE A).
class MvCode128 : public MvBarcode
{
public:
    enum { StartA = 103, Stop = 106 };

    QStringList Patterns() const override;
    // Start, data symbols, check value and stop, as values 0 to 106.
    std::vector<int> Symbols() const;
    static QString ValuePattern(int value);

protected:
    void DrawPattern(QPainter* painter, const QString& pattern) override;
    int PatternWidth(const QString& pattern) const override;
};

// Code 39 without check character.
class MvCode39 : public MvBarcode
{
public:
    QStringList Patterns() const override;
    // The 9 elements of a character and the narrow gap after it; empty for a
    // character outside the symbology.
    static QString CharPattern(QChar c);

protected:
    void DrawPattern(QPainter* painter, const QString& pattern) override;
    int PatternWidth(const QString& pattern) const override;
};

// Code 93 with the full-ASCII shifts and the two check characters C and K.
class MvCode93 : public MvBarcode
{
public:
    enum { StartStop = 47, StopAndBar = 48 };

    QStringList Patterns() const override;
    // Start, data symbols, C, K and the stop with its termination bar.
    std::vector<int> Symbols() const;
    static QString ValuePattern(int value);

protected:
    void DrawPattern(QPainter* painter, const QString& pattern) override;
    int PatternWidth(const QString& pattern) const override;
};

// Interleaved 2 of 5 without check digit. Only the digits of the text count;
// an odd number of digits gets a leading zero.
class MvI2of5 : public MvBarcode
{
public:
    QStringList Patterns() const override;
    // The pair values 0 to 99 between start and stop.
    std::vector<int> Pairs() const;
    static QString PairPattern(int value);

protected:
    void DrawPattern(QPainter* painter, const QString& pattern) override;
    int PatternWidth(const QString& pattern) const override;
};

// Codabar in its two-width form. Start and stop characters (A to D) are part
// of the text; there is no check character.
class MvRationalCodabar : public MvBarcode
{
public:
    QStringList Patterns() const override;
    static QString CharPattern(QChar c);

protected:
    void DrawPattern(QPainter* painter, const QString& pattern) override;
    int PatternWidth(const QString& pattern) const override;
};
