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
          image_(std::move(image)),
          w_(image_ ? image_->width() : 0),
          h_(image_ ? image_->height() : 0) {}

    double width() const override { return w_; }
    double height() const override { return h_; }
    void setSize(double w, double h) {
        w_ = w;
        h_ = h;
    }
    const ImageDataPtr& image() const { return image_; }

    // Multiplies the picture's colours (white leaves them as drawn).
    Color tint{255, 255, 255, 255};

private:
    ImageDataPtr image_;
    double w_, h_;
};

using ImageObjectPtr = std::shared_ptr<ImageObject>;

}  // namespace quillet
