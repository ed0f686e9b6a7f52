#pragma once
#include <memory>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/ImageData.hpp"

namespace quillet {

// A picture drawn into a box of its natural size unless resized.
class ImageObject : public DisplayObject {
public:
    explicit ImageObject(ImageDataPtr image)
        : DisplayObject(Kind::Image),
          _image(std::move(image)),
          _w(_image ? _image->width() : 0),
          _h(_image ? _image->height() : 0) {}

    double width() const override { return _w; }
    double height() const override { return _h; }
    void setSize(double w, double h) {
        _w = w;
        _h = h;
    }
    const ImageDataPtr& image() const { return _image; }

    // Multiplies the picture's colours (white leaves them as drawn).
    Color tint{255, 255, 255, 255};

private:
    ImageDataPtr _image;
    double _w, _h;
};

using ImageObjectPtr = std::shared_ptr<ImageObject>;

}  // namespace quillet
