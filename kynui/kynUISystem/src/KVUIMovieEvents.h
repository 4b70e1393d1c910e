#pragma once

#include "kynUISystem/UISceneCallbacks.h"

#include "platform/movie/GFxEvent.h"

#include <cstdint>

class FxPlayStream;
class GFxValue;
class KYNInterfaceTable;
class UIValuePairMessage;

// What both scene families hand their movies the same way: mouse and key events, hit tests and the two
// members every UI message to a movie carries.

// Nothing without a stream or a movie.
void SendMovieEvent(FxPlayStream* stream, GFxEvent::EventType type, float x, float y, int32_t value = 0);
// A wheel event of the input's wheel delta (120 a notch) as its scroll amount in notches, fractions kept;
// nothing for a zero delta.
void SendMovieWheel(FxPlayStream* stream, float x, float y, int32_t delta);
// The movie kit's test of the movie's shapes of that kind at the viewport pixel.
bool MovieHitTest(const FxPlayStream* stream, int32_t x, int32_t y, int32_t kind);
// A key press (kind 0) or release (kind 1) as the movie's key event, through the keyboard layout: the key
// codes a movie hears, the keypad with Num Lock on, the typed character and the modifier bits. False for
// other kinds and for keys no movie hears.
bool MakeFlashKeyEvent(const KVUIInputRecord& record, GFxEvent& event);
// A key's character as the key event's one-byte code, read as the program reads its byte texts (ISO 8859-1):
// 0 for a character that has no byte, so that a Cyrillic or CJK key never passes for a digit or a letter.
uint8_t KeyAsciiCode(char16_t typed);
// A typed character (kind 12) as the movie's text event: the whole text the window typed, which the input
// interface holds while the character is delivered, in UTF-8. False for other kinds; nothing is sent without
// a movie or a text.
bool SendTypedText(KYNInterfaceTable& table, const KVUIInputRecord& record, FxPlayStream* stream);
// A boolean true or a number above 0.
bool IsFlagSet(const GFxValue& value);
// The "__UI_OPTIONS__" and "__UI_DEBUG__" members of a message to a movie: held input released when the
// sender asked for it (withOptions), and the site that created the message.
void PrepareMovieMessageArgs(KYNInterfaceTable& table, UIValuePairMessage& message, bool withOptions);
