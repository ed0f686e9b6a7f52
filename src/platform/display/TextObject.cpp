/*
 * Measures text at once when it changes, but rasterises it only on demand.
 */
#include "platform/display/TextObject.hpp"

namespace quillet {

TextObject::TextObject(std::shared_ptr<TextEngine> engine, std::string text, std::string font, double size)
    : DisplayObject(Kind::Text),
      _engine(std::move(engine)),
      _text(std::move(text)),
      _font(std::move(font)),
      _size(size) {
    measure();
}

void TextObject::setText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    measure();
}

void TextObject::setSize(double size) {
    if (size == _size) return;
    _size = size;
    measure();
}

void TextObject::measure() {
    // The old raster shows the former text or size, so it is dropped before measuring anew.
    _raster.reset();
    _metrics = _engine ? _engine->measure(_text, _size) : TextMetrics{};
}

const TextRasterPtr& TextObject::raster() const {
    // Empty text or a missing engine leaves the pointer null, which callers must expect.
    if (!_raster && _engine && !_text.empty()) _raster = _engine->rasterize(_text, _size);
    return _raster;
}

}  // namespace quillet
