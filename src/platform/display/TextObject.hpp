#pragma once
#include <memory>
#include <string>

#include "platform/display/DisplayObject.hpp"
#include "platform/text/TextEngine.hpp"

namespace quillet {

// One line of text. Its box is the measured line: width is the advance, height the line height.
class TextObject : public DisplayObject {
public:
    TextObject(std::shared_ptr<TextEngine> engine, std::string text, std::string font, double size);

    const std::string& text() const { return _text; }
    void setText(std::string text);
    double size() const { return _size; }
    void setSize(double size);
    const std::string& font() const { return _font; }

    double width() const override { return _metrics.width; }
    double height() const override { return _metrics.height; }

    // The rasterised line, made on first use and kept until the text or size changes.
    const TextRasterPtr& raster() const;

    Color color{255, 255, 255, 255};
    void setTextColor(Color c) { color = c; }
    // A copy of the glyphs drawn behind them, shifted right and down by `shadowOffset` pixels.
    Color shadowColor{0, 0, 0, 0};
    double shadowOffset = 0;

private:
    void measure();

    std::shared_ptr<TextEngine> _engine;
    std::string _text;
    std::string _font;
    double _size;
    TextMetrics _metrics;
    mutable TextRasterPtr _raster;
};

using TextObjectPtr = std::shared_ptr<TextObject>;

}  // namespace quillet
