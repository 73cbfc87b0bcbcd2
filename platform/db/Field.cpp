/*
 * Getters fetch the owner's current value and convert it through the FieldConvert functions inside
 * Reading, which turns any rtl error other than a database error into one that names the field and
 * its dataset. Setters go through Writing: it checks that the owner is editing, builds the stored
 * value, checks it against the field's whole-number range and text width, and only then hands it
 * to the owner. A refused value therefore never reaches the row buffer. Text kinds set from text
 * take a shorter path that fills the existing string in place.
 */
#include "platform/db/Field.h"

#include "platform/db/Dataset.h"
#include "platform/db/FieldConvert.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"

namespace db {

// CurrentValue is read outside the try, so its own errors pass unwrapped. An EDatabaseError from
// the conversion is caught first and rethrown as it is, so it is not wrapped twice. Any other rtl
// error becomes "Field NAME of LABEL: message", for example an EConvertError from parsing a text
// field into an integer.
template <typename Read>
auto TField::Reading(Read read) const {
  const Value& v = owner_.CurrentValue(index_);
  try {
    return read(v);
  } catch (const rtl::EDatabaseError&) {
    throw;
  } catch (const rtl::Exception& e) {
    throw rtl::EDatabaseError("Field " + def_.name + " of " + owner_.Label() + ": " + e.Message());
  }
}

template <typename Make, typename Shown>
void TField::Writing(Make make, Shown shown) {
  // This check comes before any conversion, so setting a field outside Edit or Append raises
  // without building the value.
  owner_.CheckEditing();
  Value v;
  try {
    v = make();
    // Only int64 values are range checked. SetAsInteger(300) on a byte field yields 300, outside 0
    // to 255, so the message reads "cannot take the value 300: it is outside the field's range, 0
    // to 255". Kinds with the default range accept any int64.
    if (const auto* n = std::get_if<std::int64_t>(&v); n && (*n < whole_.low || *n > whole_.high))
      throw rtl::ERangeError("it is outside the field's range, " + rtl::IntToStr(whole_.low) + " to " +
                             rtl::IntToStr(whole_.high));
    // widest_ is SIZE_MAX except for fkText, so only declared-width text is limited. This catches
    // text produced by the other setters, such as SetAsFloat into a text field.
    if (const auto* t = std::get_if<rtl::AnsiString>(&v); t && t->size() > widest_)
      throw rtl::EConvertError(LengthText(t->size()));
  } catch (const rtl::Exception& e) {
    // Refuse throws, so StoreValue below is skipped and the field keeps its old value. shown() is
    // evaluated only on this failure path.
    Refuse(shown(), e.Message());
  }
  owner_.StoreValue(index_, std::move(v));
}

rtl::AnsiString TField::LengthText(std::size_t length) {
  return "it has " + rtl::IntToStr(static_cast<std::int64_t>(length)) + " characters";
}

// For example: Field NAME of LABEL (text of 10 characters) cannot take the value "abcdefghijk": it
// has 11 characters.
void TField::Refuse(const rtl::AnsiString& shown, const rtl::AnsiString& why) const {
  rtl::AnsiString message = "Field " + def_.name + " of " + owner_.Label();
  message.append(" (").append(DescribeKind(def_.kind, def_.width)).append(") cannot take the value ");
  message.append(shown).append(": ").append(why);
  throw rtl::EDatabaseError(message);
}

bool TField::IsNull() const { return db::IsNull(owner_.CurrentValue(index_)); }
const Value& TField::AsValue() const { return owner_.CurrentValue(index_); }

rtl::AnsiString TField::AsString() const {
  return Reading([&](const Value& v) { return ValueToText(def_.kind, v); });
}
rtl::Currency TField::AsCurrency() const {
  return Reading([&](const Value& v) { return ValueToCurrency(def_.kind, v); });
}
rtl::TDateTime TField::AsDateTime() const {
  return Reading([&](const Value& v) { return ValueToDateTime(def_.kind, v); });
}
double TField::AsFloat() const {
  return Reading([&](const Value& v) { return ValueToFloat(def_.kind, v); });
}
int TField::AsInteger() const {
  return Reading([&](const Value& v) { return ValueToInteger(def_.kind, v); });
}
bool TField::AsBoolean() const {
  return Reading([&](const Value& v) { return ValueToBoolean(def_.kind, v); });
}

void TField::SetAsString(std::string_view text) {
  // For text kinds TextToValue would only copy the text. StoreText instead reuses the current
  // string's storage. The width is checked before storing, so an over-long text leaves the old one
  // in place.
  if (IsTextKind(def_.kind)) {
    owner_.CheckEditing();
    if (text.size() > widest_) Refuse(rtl::AnsiString("\"").append(text).append("\""), LengthText(text.size()));
    owner_.StoreText(index_, text);
    return;
  }
  Writing([&] { return TextToValue(def_.kind, text); }, [&] { return rtl::AnsiString("\"").append(text).append("\""); });
}
void TField::SetAsCurrency(rtl::Currency value) {
  Writing([&] { return CurrencyToValue(def_.kind, value); }, [&] { return rtl::CurrToStr(value); });
}
void TField::SetAsDateTime(rtl::TDateTime value) {
  Writing([&] { return DateTimeToValue(def_.kind, value); }, [&] { return DateTimeToText(value); });
}
void TField::SetAsFloat(double value) {
  Writing([&] { return FloatToValue(def_.kind, value); }, [&] { return rtl::FloatToStr(value); });
}
void TField::SetAsInteger(std::int64_t value) {
  Writing([&] { return IntegerToValue(def_.kind, value); }, [&] { return rtl::IntToStr(value); });
}
void TField::SetAsBoolean(bool value) {
  Writing([&] { return BooleanToValue(def_.kind, value); }, [&] { return rtl::AnsiString(value ? "True" : "False"); });
}
void TField::Clear() {
  // Value{} is the null value. It passes both checks in Writing, since it is neither an int64 nor
  // a text.
  Writing([] { return Value{}; }, [] { return rtl::AnsiString("empty"); });
}

}  // namespace db
