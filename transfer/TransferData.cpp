/*
 * Builds the run's data components from the stored description of the TTRANFRM window. The
 * constructor binds each component name to a member of the run. It then copies those nine objects
 * out of the parsed description in a fixed order, with each table after its database, and reads
 * them into itself. Finally it fills the master and transaction table lists from two list boxes. A
 * missing description, component or list box raises EReadError.
 */
#include "transfer/TransferData.h"

#include "platform/vcl/FormDescription.h"
#include "platform/vcl/TypeInfo.h"
#include "transfer/DataComponents.h"

using rtl::AnsiString;

VCL_DEFINE_CLASS(TTransferData, vcl::TComponent)

namespace {

// The match ignores case and covers direct children only; the first match wins.
const vcl::FormObject* FindObject(const vcl::FormObject& form, std::string_view name) {
  for (const vcl::FormObject& child : form.children)
    if (rtl::SameText(child.name, name)) return &child;
  return nullptr;
}

void ReadItems(const vcl::FormObject& form, std::string_view listBox, rtl::TStrings& items) {
  const vcl::FormObject* box = FindObject(form, listBox);
  if (!box) throw vcl::EReadError("The transfer window's description has no " + AnsiString(listBox));
  // Only the first value of an Items.Strings property is read. A list box without one adds
  // nothing.
  for (const vcl::FormProperty& property : box->properties)
    if (rtl::SameText(property.name, "Items.Strings") && !property.values.empty())
      for (const AnsiString& item : property.values.front().items) items.Add(item);
}

}  // namespace

TTransferData::TTransferData(TTransferRun& run) : vcl::TComponent(nullptr) {
  RegisterDataComponents();
  // These bindings let ReadForm below fill the run's members by component name.
  Field("ApolloEnv1", run.ApolloEnv1);
  Field("ADBF", run.ADBF);
  Field("A2DBF", run.A2DBF);
  Field("ORVMDB", run.ORVMDB);
  Field("ORVTB", run.ORVTB);
  Field("UNPR", run.UNPR);
  Field("TTMP", run.TTMP);
  Field("MAPMDB", run.MAPMDB);
  Field("MAP", run.MAP);

  const char* text = vcl::FindFormResource("TTRANFRM");
  if (!text) throw vcl::EReadError("No form description for TTRANFRM");
  const vcl::FormObject form = vcl::ParseFormText(text);
  // The window's data components in their stored order, the tables after their databases.
  vcl::FormObject data;
  for (const char* name : {"ApolloEnv1", "ADBF", "A2DBF", "ORVMDB", "ORVTB", "UNPR", "TTMP", "MAPMDB", "MAP"}) {
    const vcl::FormObject* component = FindObject(form, name);
    if (!component) throw vcl::EReadError("The transfer window's description has no " + AnsiString(name));
    data.children.push_back(*component);
  }
  vcl::ReadForm(*this, data);
  ReadItems(form, "ListBox3", MasterTables);
  ReadItems(form, "ListBox2", TransactionTables);
}
