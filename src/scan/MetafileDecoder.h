#pragma once
// Windows metafiles (WMF) drawn at (0, 0) on a white bitmap of their own
// size (96 pixels per inch), through libwmf.
#include <QImage>

class QByteArray;

namespace kvl {

// A null image when the bytes are not a metafile libwmf can play, when its
// size is unreasonable, or for an enhanced metafile (EMF), for which no
// decoder is at hand.
QImage DecodeMetafile(const QByteArray& bytes);

} // namespace kvl
