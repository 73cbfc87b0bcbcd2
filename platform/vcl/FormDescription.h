#pragma once
// Form descriptions: a readable text of a window and its components, read into the objects and
// written back from them. A property is written only when its stored test passes (in general:
// when it differs from its declared default).
//
//   object TRANFRM: TTRANFRM
//     Caption = 'TRANFRM'
//     BorderIcons = [biSystemMenu]
//     Font.Height = -11
//     OnCreate = FormCreate
//     object Label1: TLabel
//       Caption = 'โปรแกรม'
//     end
//     object ListBox3: TListBox
//       Items.Strings = (
//         'ARMST'
//         'APMST')
//     end
//     object GRID: TODataGrid
//       Columns = <
//         item
//         end>
//     end
//   end
//
// Texts are UTF-8 in the description and 874 in the objects; '' stands for a quote.
#include <string>
#include <vector>

#include "platform/vcl/Classes.h"

namespace vcl {

struct FormValue;

struct FormProperty {
  AnsiString name;  // dotted path, "Font.Height"
  std::vector<FormValue> values;
  int line = 0;
};

struct FormValue {
  enum Kind { Integer, Identifier, String, Set, StringList, Collection };
  Kind kind = Integer;
  long long integer = 0;
  AnsiString text;                                   // identifier or 874 text
  std::vector<AnsiString> items;                     // set members or list lines
  std::vector<std::vector<FormProperty>> elements;   // collection items
};

struct FormObject {
  AnsiString name;
  AnsiString className;
  std::vector<FormProperty> properties;
  std::vector<FormObject> children;
  int line = 0;
};

// EReadError naming the line when the text is not a description.
FormObject ParseFormText(std::string_view utf8);

// Reads a description into Root (its class must match the description's); creates the children
// by their registered classes, owned by Root, binds events by method name and fills Root's fields.
void ReadForm(TComponent& root, const FormObject& description);
void ReadFormText(TComponent& root, std::string_view utf8);
// Reads the properties of a description into an existing object (not a component tree).
void ReadProperties(TPersistent& object, const std::vector<FormProperty>& properties);

// Writes Root and the components it owns; controls nest in their parents.
std::string WriteFormText(TComponent& root);

// Descriptions compiled into the program, by the class of their window.
void RegisterFormResource(const AnsiString& className, const char* utf8);
const char* FindFormResource(std::string_view className);

}  // namespace vcl
