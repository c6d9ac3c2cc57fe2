/*
 * Gives the shared program font, fixed at 11 pixels.
 */
#include "ProgramFont.h"

QFont ProgramFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    return font;
}
