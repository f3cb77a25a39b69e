/*
 * Decodes picture bytes through Qt's image readers into a Picture of packed straight RGBA rows,
 * and encodes RGBA buffers back to PNG or WebP through QImage::save into an in-memory buffer.
 * Unreadable, empty or oversized input throws an Error that names the source. The size is checked
 * twice: once as the reader declares it before decoding, and once on the decoded image, since not
 * every format declares it. pngDataUrl chains encodePng with base64.
 */
#include "art/pixels/picture-codec.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <cstring>

#include "core/document/base64.h"
#include "core/document/error.h"

namespace tolva {

Picture decodePicture(std::string_view bytes, std::string_view name) {
  const std::string label(name);
  // The view's bytes are wrapped, not copied, and the buffer is only opened for reading.
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  if (!reader.canRead()) throw Error(label + ": not a picture this program can read");
  // An invalid size means the format did not declare one, so such pictures are checked after
  // decoding instead.
  const QSize size = reader.size();
  if (size.isValid() && (size.width() > MAX_PICTURE_SIDE || size.height() > MAX_PICTURE_SIDE))
    throw Error(label + ": the picture is " + std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                " px; at most " + std::to_string(MAX_PICTURE_SIDE) + " x " + std::to_string(MAX_PICTURE_SIDE) +
                " is accepted");
  // Large but accepted pictures exceed Qt's default decode budget. The budget is the largest picture
  // accepted, in MiB of 32-bit pixels, so a picture that does not declare its size up front still
  // never makes the decoder allocate more.
  QImageReader::setAllocationLimit(static_cast<int>(int64_t{MAX_PICTURE_SIDE} * MAX_PICTURE_SIDE * 4 >> 20));
  // setAllocationLimit is static, so the limit set above, 16384 * 16384 * 4 bytes >> 20 = 1024
  // MiB, also holds for every later reader in the process.
  QImage image = reader.read();
  if (image.isNull()) throw Error(label + ": cannot decode the picture (" + reader.errorString().toStdString() + ")");
  if (image.width() > MAX_PICTURE_SIDE || image.height() > MAX_PICTURE_SIDE)
    throw Error(label + ": the picture is larger than " + std::to_string(MAX_PICTURE_SIDE) + " px on a side");
  if (image.width() == 0 || image.height() == 0) throw Error(label + ": the picture is empty");
  // Through premultiplied alpha, as a drawing surface stores it: fully transparent pixels read back as 0, 0, 0, 0.
  image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied).convertToFormat(QImage::Format_RGBA8888);
  Picture pic;
  pic.W = image.width();
  pic.H = image.height();
  // Sized in size_t because 16384 * 16384 * 4 bytes would overflow int.
  pic.rgba.resize(static_cast<size_t>(pic.W) * pic.H * 4);
  // Each row is copied from its scanline start and packed W * 4 bytes apart in rgba.
  for (int y = 0; y < pic.H; ++y)
    std::memcpy(pic.rgba.data() + static_cast<size_t>(y) * pic.W * 4, image.constScanLine(y),
                static_cast<size_t>(pic.W) * 4);
  return pic;
}

namespace {

std::string encode(const uint8_t* rgba, int W, int H, const char* format, int quality) {
  // Wraps the caller's bytes without copying, so they must stay valid until save returns.
  const QImage image(rgba, W, H, W * 4, QImage::Format_RGBA8888);
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format, quality)) throw Error(std::string(format) + " encoding failed");
  return std::string(out.constData(), static_cast<size_t>(out.size()));
}

}  // namespace

std::string encodePng(const uint8_t* rgba, int W, int H, int quality) { return encode(rgba, W, H, "PNG", quality); }

std::string encodeWebp(const uint8_t* rgba, int W, int H, int quality) { return encode(rgba, W, H, "WEBP", quality); }

std::string pngDataUrl(const Picture& picture) {
  const std::string png = encodePng(picture.rgba.data(), picture.W, picture.H);
  return "data:image/png;base64," +
         bytesToBase64({reinterpret_cast<const uint8_t*>(png.data()), png.size()});
}

}  // namespace tolva
