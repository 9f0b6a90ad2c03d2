#include "console/text_console.h"

#include "platform/platform.h"

namespace pw {

// FIXME: stub until the text console lands.
TextConsole::TextConsole(PixelPlane& plane, Platform& platform)
    : plane_(plane), platform_(platform) {}
void TextConsole::resetTextState() {}
void TextConsole::clearScreenText() {}
void TextConsole::setTextColor(int16_t colour) { textColor_ = static_cast<uint8_t>(colour); }
void TextConsole::locateCursor(std::optional<int>, std::optional<int>) {}
void TextConsole::putChar(uint8_t) {}
void TextConsole::printText(std::string_view) {}
void TextConsole::printLine(std::string_view) {}
void TextConsole::newLine() {}
void TextConsole::scrollTextWindow() {}
void TextConsole::writeCell(int, int, uint8_t, uint8_t, CellMode) {}
void TextConsole::putCharScreen(uint8_t) {}
void TextConsole::showCaret(CaretKind) {}
void TextConsole::hideCaret() {}
void TextConsole::teletypeWrite(uint8_t) {}
void TextConsole::setPrinterEcho(bool on) { printerEcho_ = on; }
void TextConsole::printerWrite(uint8_t) {}

}  // namespace pw
