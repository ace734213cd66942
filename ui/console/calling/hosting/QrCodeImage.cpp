/*
 * Encodes a text as a QR code, writes the code out as SVG text and has JUCE parse that into a
 * drawable.
 */
#include "ui/console/calling/hosting/QrCodeImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <qrcodegen.hpp>

#include <exception>

juce::String MakeQrCodeSvg(const qrcodegen::QrCode& code)
{
    const int size = code.getSize();
    // One module of border on each side: a code of 21 modules gets a view box of 23.
    const auto side = juce::String(size + 2);
    juce::String svg;
    // Reserves room for the many small appends; 21 modules give 3928 bytes. The string can still
    // grow beyond it.
    svg.preallocateBytes(static_cast<size_t>(size) * static_cast<size_t>(size) * 8 + 400);
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" viewBox=\"0 0 " << side << " " << side
        << "\" stroke=\"none\">\n"
        << "\t<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n"
        << "\t<path d=\"";
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (code.getModule(x, y))
            {
                if (x != 0 || y != 0)
                    svg << " ";
                // The 1 added to each coordinate skips the border, so module (0, 0) becomes
                // "M1,1h1v1h-1z".
                svg << "M" << (x + 1) << "," << (y + 1) << "h1v1h-1z";
            }
    svg << "\" fill=\"#000000\"/>\n"
        << "</svg>\n";
    return svg;
}

std::unique_ptr<juce::Drawable> MakeQrDrawable(const juce::String& text)
{
    // The encoder throws when the text is too long for any code; the caller then gets an empty
    // pointer, as after a failed parse.
    try
    {
        const auto code = qrcodegen::QrCode::encodeText(text.toRawUTF8(), qrcodegen::QrCode::Ecc::MEDIUM);
        // Parsed from the text alone: with no input source the DOCTYPE's DTD
        // is never fetched.
        juce::XmlDocument document(MakeQrCodeSvg(code));
        const auto element = document.getDocumentElement();
        if (element == nullptr)
            return {};
        return juce::Drawable::createFromSVG(*element);
    }
    catch (const std::exception&)
    {
        return {};
    }
}
