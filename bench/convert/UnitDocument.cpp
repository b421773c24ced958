/*
 * Generates one synthetic documentation file as a string, drawing names, flags and optional parts
 * from a seeded generator. Build writes a fixed head (constants, an enum, a record), adds classes
 * and routines until the text nears the planned size, and ends with one variable. Every element
 * goes through Open, Close, Empty or Line, which append to a shared buffer at the current depth,
 * so each Open needs its Close. The text is written without escaping, so the word lists and
 * literals must already be valid XML.
 */
#include "bench/convert/UnitDocument.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "bench/convert/Random.h"

namespace benchconvert {
namespace {

const std::vector<std::string> kNouns = {
    "Sensor", "Buffer",  "Channel", "Frame",  "Packet",  "Reader",  "Writer",  "Parser",
    "Token",  "Cache",   "Index",   "Queue",  "Stream",  "Table",   "Cell",    "Grid",
    "Layer",  "Node",    "Route",   "Filter", "Field",   "Value",   "Entry",   "Item",
    "Store",  "Log",     "Timer",   "Task",   "Worker",  "Pool",    "Signal",  "Config",
    "Option", "Profile", "Account", "Order",  "Invoice", "Report",  "Chart",   "Series",
    "Point",  "Shape",   "Brush",   "Image",  "Bitmap",  "Session", "Request", "Reply"};
const std::vector<std::string> kVerbs = {
    "Get",    "Set",   "Load",   "Save",  "Open",  "Close", "Read",  "Write",  "Find",  "Add",
    "Remove", "Clear", "Update", "Reset", "Check", "Build", "Parse", "Format", "Apply", "Lock",
    "Unlock", "Begin", "End",    "Move",  "Copy",  "Sort",  "Merge", "Notify", "Send",  "Receive"};
const std::vector<std::string> kTypes = {
    "Integer", "Cardinal", "Boolean",  "string",  "Double",    "Int64",  "Word", "Byte",
    "TObject", "TStream",  "TStrings", "Pointer", "TDateTime", "Single", "Char", "Variant"};
// Repeated entries act as weights: three of the ten are empty, so about 30% of members get no
// procflags.
const std::vector<std::string> kFlags = {"",         "",         "",        "virtual",
                                         "override", "overload", "dynamic", "abstract virtual",
                                         "inline",   "static"};
// Half of the entries are empty, so about half of the parameters carry no paramflags.
const std::vector<std::string> kParamFlags = {"", "", "", "const", "var", "out"};
// With public listed twice, it comes up in two draws out of five.
const std::vector<std::string> kVisibility = {"private", "protected", "public", "public",
                                              "published"};
const std::vector<std::string> kEnglish = {
    "Returns the number of items that are currently held.",
    "Reads the next value from the underlying stream.",
    "Writes all pending changes and releases the lock.",
    "Raised when the connection is lost while a request is pending.",
    "Keeps the last known state so that it can be restored later.",
    "Converts the value to its text form for the log.",
    "Called once for every item, in the order they were added."};
const std::vector<std::string> kRussian = {
    "Возвращает количество элементов в списке.",
    "Читает следующее значение из потока.",
    "Сохраняет изменения и снимает блокировку.",
    "Проверяет, настроен ли канал для двухпроводного режима.",
    "Вызывается после каждого успешного чтения.",
    "Преобразует значение в строку для журнала."};
// Inherited TObject methods with their flags, as listed under each
// class's ancestor.
const std::vector<std::pair<std::string, std::string>> kTObjectMethods = {
    {"Create", "constructor"},
    {"Free", ""},
    {"InitInstance", "class"},
    {"CleanupInstance", ""},
    {"ClassType", ""},
    {"ClassName", "class"},
    {"ClassNameIs", "class"},
    {"ClassParent", "class"},
    {"ClassInfo", "class"},
    {"InstanceSize", "class"},
    {"InheritsFrom", "class"},
    {"MethodAddress", "class overload"},
    {"MethodAddress", "class overload"},
    {"MethodName", "class"},
    {"FieldAddress", "overload"},
    {"FieldAddress", "overload"},
    {"GetInterface", ""},
    {"UnitName", "class"},
    {"Equals", "virtual"},
    {"GetHashCode", "virtual"},
    {"ToString", "virtual"},
    {"AfterConstruction", "virtual"},
    {"BeforeDestruction", "virtual"},
    {"Dispatch", "virtual"},
    {"DefaultHandler", "virtual"},
    {"NewInstance", "class virtual"},
    {"FreeInstance", "virtual"},
    {"Destroy", "destructor virtual"}};

// Joins pieces into one string. (g++ 12 warns falsely about
// "literal" + std::string&& under -O2, so the bench avoids that form.)
template <typename... Parts>
std::string Cat(const Parts&... parts) {
  std::string out;
  (out.append(std::string_view(parts)), ...);
  return out;
}

// Holds the state of one document: its text so far, nesting depth, source line counter and random
// generator.
class Writer {
 public:
  // The plan is kept by reference, so it must outlive the Writer.
  explicit Writer(const UnitDocumentPlan& plan) : plan_(plan), rnd_(plan.seed) {}

  // Moves the buffer out at the end, so a Writer can build only one document.
  std::string Build() {
    // The three escaped bytes are the UTF-8 byte order mark. It has to come before the XML
    // declaration.
    out_ = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    Open("namespace", Attr("name", plan_.unitName) +
                          (plan_.delphi12 ? Attr("platform", "Win64") : std::string()));
    if (rnd_.Chance(40)) Notes(1, false);
    Constants();
    Enumeration();
    Record();
    // Whole declarations until the target size: classes (a few KB each)
    // while there is room for one, then small routines, so every file ends
    // close to the target.
    while (out_.size() + 400 < plan_.targetBytes) {
      // With the default target of 15360 bytes, classes are possible while the text is below 10360
      // bytes, and routines go on until 14960. The margins are added to the size, not subtracted
      // from the target, because a small target would wrap around. A target below the size of the
      // head adds nothing here.
      if (out_.size() + 5000 < plan_.targetBytes && rnd_.Chance(70)) {
        Class();
      } else {
        Routine(false);
      }
    }
    Empty("variable", Attr("name", Cat("G", Noun())) + Attr("type", rnd_.Pick(kTypes)) +
                          Attr("visibility", "public") + Where());
    Close("namespace");
    return std::move(out_);
  }

 private:
  std::string Noun() { return rnd_.Pick(kNouns); }
  std::string TypeName() { return Cat("T", Noun(), Noun()); }

  // The value goes in as it is, so a quote, ampersand or angle bracket in it, the unit name
  // included, would break the XML.
  static std::string Attr(std::string_view name, std::string_view value) {
    std::string a = " ";
    a.append(name).append("=\"").append(value).append("\"");
    return a;
  }
  // Each call advances the line counter, so the numbers rise by one per located element, starting
  // at 11. Without delphi12 the result is empty and the counter stays put.
  std::string Where() {
    if (!plan_.delphi12) return {};
    return Attr("file", Cat(plan_.unitName, ".pas")) + Attr("line", std::to_string(++line_));
  }

  // Adds two spaces per level and the CRLF; apart from the XML declaration, all text reaches the
  // buffer through here.
  void Line(const std::string& text) {
    out_.append(static_cast<std::size_t>(depth_) * 2, ' ');
    out_ += text;
    out_ += "\r\n";
  }
  void Open(const std::string& tag, const std::string& attrs = {}) {
    // The tag is written before the depth grows, and Close lowers the depth before writing, so
    // both tags of a pair line up.
    Line(Cat("<", tag, attrs, ">"));
    ++depth_;
  }
  void Close(const std::string& tag) {
    --depth_;
    Line(Cat("</", tag, ">"));
  }
  void Empty(const std::string& tag, const std::string& attrs) {
    Line(Cat("<", tag, attrs, " />"));
  }
  // The compiler's way of writing a text value: on its own indented line.
  void Value(const std::string& text) {
    // The line breaks and indentation around the text become part of the element's content, so a
    // reader has to trim them.
    Open("value");
    Line(text);
    Close("value");
  }

  // A doc comment, re-indented by three as the compiler does.
  void Notes(int params, bool returns) {
    Open("devnotes");
    // The language is drawn once and also decides the wording of the parameter and result lines,
    // so a comment does not mix the two.
    const bool russian = rnd_.Chance(40);
    const std::string text = russian ? rnd_.Pick(kRussian) : rnd_.Pick(kEnglish);
    // About a quarter of the comments are a bare line of text without a summary element, and these
    // omit parameters and result too.
    if (rnd_.Chance(25)) {
      Line(Cat(" ", text));
    } else {
      Line(" <summary>");
      Line(Cat(" ", text));
      Line(" </summary>");
      for (int i = 0; i < params; ++i) {
        Line(Cat(" <param name=\"A", Noun(), "\">", russian ? "Значение." : "The value.",
                 "</param>"));
      }
      if (returns) {
        Line(Cat(" <returns>", russian ? "Результат." : "The result.", "</returns>"));
      }
    }
    Close("devnotes");
  }

  void Constants() {
    const int count = rnd_.Between(2, 6);
    for (int i = 0; i < count; ++i) {
      const bool text = rnd_.Chance(40);
      std::string attrs = Attr("name", Cat(text ? "S" : "Max", Noun(), Noun())) +
                          Attr("type", text ? "string" : "Integer");
      // The chance is drawn only for text constants, so an Integer constant uses up one number
      // fewer from the generator.
      if (text && rnd_.Chance(50)) attrs += Attr("resourcestring", "true");
      Open("const", attrs + Where());
      if (text) {
        // The quotes are written as entities because Line does not escape.
        Value(rnd_.Chance(50) ? "Не удалось открыть %%s" : "Cannot open &quot;%%s&quot;");
      } else {
        // The range gives $10 up to $FFFF, at most five characters and the terminator.
        char hex[16];
        std::snprintf(hex, sizeof hex, "$%X", rnd_.Between(16, 65535));
        Value(hex);
      }
      Close("const");
    }
  }

  // Each enum value is written twice: as a constant, then inside the enum.
  void Enumeration() {
    const std::string type = Cat(TypeName(), "Kind");
    // The prefix and count are fixed before both loops so that the constants and the elements
    // carry the same names: with Frame and 3, ekFrame0 to ekFrame2.
    const std::string prefix = Cat("ek", Noun());
    const int count = rnd_.Between(3, 7);
    for (int i = 0; i < count; ++i) {
      Open("const", Attr("name", Cat(prefix, std::to_string(i))) + Attr("type", type) + Where());
      Value(prefix + std::to_string(i));
      Close("const");
    }
    Open("enum", Attr("name", type));
    for (int i = 0; i < count; ++i) Empty("element", Attr("name", Cat(prefix, std::to_string(i))));
    Close("enum");
    Empty("set", Attr("name", Cat(type, "s")) + Attr("type", type));
  }

  void Record() {
    const std::string name = Cat(TypeName(), "Rec");
    Open("struct", Attr("name", name) + (rnd_.Chance(30) ? Attr("packed", "true") : ""));
    if (rnd_.Chance(50)) Notes(0, false);
    const int fields = rnd_.Between(2, 6);
    for (int i = 0; i < fields; ++i) {
      // The index keeps field names distinct even when the same noun is drawn twice.
      Empty("field", Attr("name", Cat(Noun(), std::to_string(i))) +
                         Attr("type", rnd_.Pick(kTypes)) + Attr("visibility", "public") + Where());
    }
    Close("struct");
    // Dropping the leading T and adding P turns TCellGridRec into PCellGridRec, while the type
    // attribute still names the record.
    Empty("pointer",
          Attr("name", Cat("P", name.substr(1))) + Attr("type", name) + Attr("indircnt", "1"));
  }

  void Parameters(bool function) {
    const int count = rnd_.Between(0, 4);
    // A function keeps the element even with no parameters, because its retval goes inside.
    if (count == 0 && !function) return;
    Open("parameters");
    for (int i = 0; i < count; ++i) {
      const std::string& flags = rnd_.Pick(kParamFlags);
      std::string attrs = Attr("name", Cat("A", Noun())) + Attr("type", rnd_.Pick(kTypes));
      if (!flags.empty()) attrs += Attr("paramflags", flags);
      // Only the last parameter can have a default value, and only when it has no flags. With a
      // value it becomes a full element instead of an empty one.
      if (i == count - 1 && flags.empty() && rnd_.Chance(20)) {
        Open("parameter", attrs);
        Value(std::to_string(rnd_.Between(0, 100)));
        Close("parameter");
      } else {
        Empty("parameter", attrs);
      }
    }
    if (function) Empty("retval", Attr("type", rnd_.Pick(kTypes)));
    Close("parameters");
  }

  // Serves both for unit-level routines and for class members. Outside a class the visibility is
  // always public and there are no procflags, and neither is drawn from the generator.
  void Routine(bool member) {
    const bool function = rnd_.Chance(50);
    const std::string tag = function ? "function" : "procedure";
    std::string attrs = Attr("name", Cat(rnd_.Pick(kVerbs), Noun())) +
                        Attr("visibility", member ? rnd_.Pick(kVisibility) : "public");
    const std::string flags = member ? rnd_.Pick(kFlags) : std::string();
    if (!flags.empty()) attrs += Attr("procflags", flags);
    Open(tag, attrs + Where());
    // The number of documented parameters is drawn separately from the real ones, so the two need
    // not agree in count or name.
    if (rnd_.Chance(45)) Notes(rnd_.Between(0, 2), function);
    Parameters(function);
    Close(tag);
  }

  void Class() {
    const std::string name = TypeName();
    Open("class", Attr("name", name) + Where());
    if (rnd_.Chance(50)) Notes(0, false);
    Open("ancestor", Attr("name", "TObject") + Attr("namespace", "System"));
    // The same inherited methods go into every class, a fixed share of its size that the room
    // check in Build has to allow for.
    for (const auto& [method, flags] : kTObjectMethods) {
      // Opened and closed separately, so an element without content still takes two lines and not
      // the short form.
      Open("methodref", Attr("name", method) + Attr("visibility", "public") +
                            (flags.empty() ? std::string() : Attr("procflags", flags)));
      Close("methodref");
    }
    Close("ancestor");
    Open("members");
    const int fields = rnd_.Between(1, 4);
    for (int i = 0; i < fields; ++i) {
      std::string attrs = Attr("name", Cat("F", Noun())) + Attr("type", rnd_.Pick(kTypes)) +
                          Attr("visibility", "private");
      // Each field counts as 8 bytes whatever its type, so the offsets run 8, 16, 24 and 32.
      if (plan_.delphi12) attrs += Attr("size", "8") + Attr("offset", std::to_string(8 * (i + 1)));
      Empty("field", attrs + Where());
    }
    Open("constructor", Attr("name", "Create") + Attr("visibility", "public") + Where());
    // A constructor has no retval, so when no parameters are drawn the whole element is left out.
    Parameters(false);
    Close("constructor");
    const int methods = rnd_.Between(2, 6);
    for (int i = 0; i < methods; ++i) Routine(true);
    const int properties = rnd_.Between(1, 3);
    for (int i = 0; i < properties; ++i) {
      const std::string prop = Cat(Noun(), Noun());
      // The accessor names come from the property's own name: CacheIndex reads through
      // GetCacheIndex. No member of that name is generated to match.
      std::string attrs = Attr("name", prop) + Attr("visibility", rnd_.Pick(kVisibility)) +
                          Attr("read", Cat("Get", prop));
      if (rnd_.Chance(50)) attrs += Attr("write", Cat("Set", prop));
      attrs += Attr("type", rnd_.Pick(kTypes));
      if (rnd_.Chance(40)) {
        Open("property", attrs);
        Notes(0, false);
        Close("property");
      } else {
        Empty("property", attrs);
      }
    }
    // About 40% of classes get an event. It reads and writes through one name, such as FOnTimer
    // for OnTimer.
    if (rnd_.Chance(40)) {
      const std::string event = Cat("On", Noun());
      Empty("event", Attr("name", event) + Attr("visibility", "published") +
                         Attr("read", Cat("F", event)) + Attr("write", Cat("F", event)) +
                         Attr("type", "TNotifyEvent"));
    }
    Close("members");
    Close("class");
  }

  const UnitDocumentPlan& plan_;
  // Seeded from the plan and shared by all the methods, so adding, removing or moving a draw
  // changes everything generated after it.
  Random rnd_;
  std::string out_;
  int depth_ = 0;
  int line_ = 10;
};

}  // namespace

// The temporary Writer ends with this statement, so its reference to the plan does not outlive the
// call.
std::string WriteUnitDocument(const UnitDocumentPlan& plan) {
  return Writer(plan).Build();
}

}  // namespace benchconvert
