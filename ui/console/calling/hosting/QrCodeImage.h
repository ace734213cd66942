// The QR code image of a join address, drawn by the calling dialog's hosting
// page and by the processing tab's hosting panel. Message thread only (the
// drawable is a JUCE component tree).
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace juce {
class Drawable;
}
namespace qrcodegen {
class QrCode;
}

// The code as an SVG document: one white module of border, one 1 x 1 square
// a dark module.
juce::String MakeQrCodeSvg(const qrcodegen::QrCode& code);

// The code of text (UTF-8, error correction at least medium) as a drawable;
// empty when the text does not fit a code or the SVG cannot be built.
std::unique_ptr<juce::Drawable> MakeQrDrawable(const juce::String& text);
