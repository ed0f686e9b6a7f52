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

    const std::string& text() const { return text_; }
    void setText(std::string text);
    double size() const { return size_; }
    void setSize(double size);
    const std::string& font() const { return font_; }

    double width() const override { return metrics_.width; }
    double height() const override { return metrics_.height; }

    // The rasterised line, made on first use and kept until the text or size changes.
    const TextRasterPtr& raster() const;

    Color color{255, 255, 255, 255};
    void setTextColor(Color c) { color = c; }
    // A copy of the glyphs drawn behind them, shifted right and down by `shadowOffset` pixels.
    Color shadowColor{0, 0, 0, 0};
    double shadowOffset = 0;

private:
    void measure();

    std::shared_ptr<TextEngine> engine_;
    std::string text_;
    std::string font_;
    double size_;
    TextMetrics metrics_;
    mutable TextRasterPtr raster_;
};

using TextObjectPtr = std::shared_ptr<TextObject>;

}  // namespace quillet
