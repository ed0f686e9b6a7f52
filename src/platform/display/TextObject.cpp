#include "platform/display/TextObject.hpp"

namespace quillet {

TextObject::TextObject(std::shared_ptr<TextEngine> engine, std::string text, std::string font, double size)
    : DisplayObject(Kind::Text),
      engine_(std::move(engine)),
      text_(std::move(text)),
      font_(std::move(font)),
      size_(size) {
    measure();
}

void TextObject::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    measure();
}

void TextObject::setSize(double size) {
    if (size == size_) return;
    size_ = size;
    measure();
}

void TextObject::measure() {
    raster_.reset();
    metrics_ = engine_ ? engine_->measure(text_, size_) : TextMetrics{};
}

const TextRasterPtr& TextObject::raster() const {
    if (!raster_ && engine_ && !text_.empty()) raster_ = engine_->rasterize(text_, size_);
    return raster_;
}

}  // namespace quillet
