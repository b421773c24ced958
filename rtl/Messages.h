// The message catalogue: every text that the program itself shows, in UTF-8.
// Placeholders follow rtl::Format (%s, %d).
//
// The program's own texts are Russian and marked Translatable: they convert
// to the user's language where they are used, and po/*.po translate them
// (the Russian text is the key). Texts that are plain character arrays are
// shown as they stand: the wording of the platform and the libraries,
// English in every language.
#pragma once

#include "rtl/Translate.h"

namespace msg {

using rtl::Translatable;

// Command line.
inline constexpr auto SUnknownKey = Translatable("Неизвестный ключ /%s");
inline constexpr auto SMissingKeyValue = Translatable("Незадано значение ключа /%s");
inline constexpr auto SUnknownParam = Translatable("Неизвестный параметр %s");
inline constexpr auto SNoSourceFile = Translatable("Незадан исходный файл");
inline constexpr auto SNoFolder = Translatable("Нет папки %s");
inline constexpr auto SNoFile = Translatable("Отсутствует файл %s");
inline constexpr auto SExtensionHasSeparator =
    Translatable("Расширение %s не может содержать разделитель пути");
inline constexpr auto SHelpHint = Translatable("Используйте параметр /%s для получения справки");

// Help screen.
inline constexpr auto SHelpIntro = Translatable(
    "Конвертор документации из формата xml в html.\n"
    "Используется для преобразования файлов сгенерированных Delphi\n"
    "(см. Generate XML documentation) в удобочитаемый вид.\n"
    "\n"
    "Формат вызова:\n"
    "Veltrane [исходный файл] [/ключ [значение]]\n"
    "В качестве исходного файла может быть указана маска, напр.: C:\\*.xml\n"
    "\n"
    "Список ключей:");
inline constexpr auto SHelpClosing = Translatable("\nНажмите enter для продолжения работы");

// Key descriptions, in the order of the key table.
inline constexpr auto SKeyHelp = Translatable("отображение справки");
inline constexpr auto SKeySchema =
    Translatable("имя схемы преобразования. По умолчанию исхользуется имя\nиз xml-файла");
inline constexpr auto SKeyOutput = Translatable(
    "папка, куда будут помещаться результирующие файлы. По умолчанию\n"
    "файлы помещаются в ту же папку, где находится исходный файл.");
inline constexpr auto SKeyExtension =
    Translatable("расширение полученных файлов. По умолчанию html");
inline constexpr auto SKeyAddLink =
    Translatable("добавление в исходный xml-файл ссылки на схему преобразования");
inline constexpr auto SKeyBatch = Translatable(
    "запуск из коммандного файла. При выполнении\n"
    "не показывается подробная информация об обработанных файлах.");
// Keys added later: --help lists them, the /h screen does not.
inline constexpr auto SKeyStrict = Translatable(
    "строгий режим: код завершения 2, если хотя бы один файл\n"
    "обработать не удалось.");
inline constexpr auto SKeyUpdate = Translatable(
    "обновление: обрабатываются только файлы, у которых изменилось\n"
    "что-либо из прочитанного при прошлом обновлении.");
// What --help adds after the list of keys.
inline constexpr auto SHelpDetails = Translatable(
    "\n"
    "Ключ /l действует только вместе с /t. Папка /o должна существовать.\n"
    "Относительный путь /t ищется от папки каждого исходного файла.\n"
    "С /e . страницы не пишутся и преобразование не выполняется:\n"
    "проверяется только, что файлы читаются как xml.\n"
    "\n"
    "--help - эта справка, без ожидания enter\n"
    "--version - версии программы, libxml2 и libxslt\n"
    "\n"
    "Код завершения: 0 - запуск выполнен (ошибки отдельных файлов\n"
    "считает итоговая строка); 1 - запуск невозможен (неверная\n"
    "командная строка, нет папки, схемы или исходного пути); 2 - с /s\n"
    "хотя бы один файл не обработан; 130 (143) - прервано Ctrl-C (SIGTERM).\n"
    "Сообщения на английском: LANGUAGE=en. Подробнее: man veltrane.");

// Conversion run.
inline constexpr char SSourceHeader[] = "Source:";
inline constexpr char SDestinationHeader[] = "Destination:";
inline constexpr auto SSummary =
    Translatable("Файлов: - %d; обработано правильно - %d; ошибок - %d");
// The progress line of a batch run on a terminal: files done, files in all,
// files per second, time left.
inline constexpr auto SProgress =
    Translatable("Обработано %d из %d файлов, %s файлов/с, осталось %s");

// Update runs.
inline constexpr auto SUpToDate = Translatable("Без изменений - %d");
inline constexpr auto SRemoved = Translatable("Удалён %s");
inline constexpr auto SUpdateFullRun = Translatable("Обрабатываются все файлы: %s");
inline constexpr auto SStateMissing = Translatable("нет файла состояния %s");
inline constexpr auto SStateDamaged = Translatable("файл состояния %s повреждён");
inline constexpr auto SStateOtherVersion =
    Translatable("файл состояния %s записан другой версией программы");
inline constexpr auto SStateOtherKeys = Translatable("файл состояния %s записан с другими ключами");
inline constexpr auto SStateNotSaved = Translatable("Не удалось сохранить состояние: %s");

// Converter.
inline constexpr auto SNotXmlFile =
    Translatable("Файл не является файлом xml, или отсутствует корневой элемент");
inline constexpr auto SNoSchema = Translatable("Незадана схема преобразования");
inline constexpr auto SSchemaNotFound = Translatable("Нет схемы преобразования %s");
inline constexpr auto SOutputIsSource = Translatable("Результирующий файл совпадает с исходным %s");
inline constexpr auto SOutputIsSchema =
    Translatable("Результирующий файл совпадает со схемой преобразования %s");
inline constexpr auto SOutputWritten = Translatable("Результирующий файл %s уже создан из %s");
inline constexpr auto SOutputWasRead =
    Translatable("Результирующий файл %s прочитан при преобразовании %s");
inline constexpr auto SReadFileReplaced =
    Translatable("Прочитанный при преобразовании файл %s заменён результатом из %s");
// Files that a run writes once, beside its pages.
inline constexpr auto SRunFileNotOurs =
    Translatable("Файл %s не записан: на его месте файл, созданный не программой");
inline constexpr auto SRunFileFailed = Translatable("Файл %s не записан: %s");
inline constexpr auto SRunFileBadName = Translatable("Недопустимое имя файла %s");

// File walker and mask matcher.
inline constexpr auto SPathNotFound = Translatable("Указанный путь \"%s\" не найден");
inline constexpr char SInvalidMask[] = "'%s' is an invalid mask at (%d)";

// File streams and the XML services.
inline constexpr char SFOpenError[] = "Cannot open file \"%s\". %s";
inline constexpr char SFCreateError[] = "Cannot create file \"%s\". %s";
inline constexpr char SWriteError[] = "Stream write error";
inline constexpr char SReadError[] = "Stream read error";
inline constexpr char SSharingViolation[] =
    "The process cannot access the file because it is being used by another process";
inline constexpr char SFolderNotWritable[] = "Cannot create a file in folder \"%s\". %s";
inline constexpr char SNotRegularFile[] = "Not a regular file";
inline constexpr char SOleError[] = "OLE error %.8x";
inline constexpr char SOleSysError[] = "%s, ClassID: %s";
inline constexpr char SIntfNotSupported[] = "Interface not supported";
inline constexpr char SOutOfMemory[] = "Out of memory";

// Failures that the XML services detect themselves, worded like the
// libraries' own messages.
inline constexpr char SInvalidPiTarget[] = "Invalid processing instruction target \"%s\"";
inline constexpr char SInvalidPiData[] =
    "Processing instruction data must be UTF-8 text without \"?>\"";
inline constexpr char SNoNode[] = "No node given";
inline constexpr char SForeignNode[] = "The node belongs to another document";
inline constexpr char SNotDocumentChild[] = "The node is not a child of the document node";
inline constexpr char SUnsupportedDocumentChild[] =
    "Only processing instructions and comments can be inserted here";
inline constexpr char SScriptRefused[] = "msxsl:script is not supported; the stylesheet is refused";
inline constexpr char SNoStylesheet[] = "No stylesheet has been set";
inline constexpr char SNoInput[] = "The transformation has no input document";
inline constexpr char SNoOutput[] = "The transformation has no output stream";
inline constexpr char SUnsupportedEncoding[] = "Unsupported encoding %s";

// Class identifiers in the creation failures.
inline constexpr char SXmlDocumentClass[] = "{xmlsvc.XmlDocument}";
inline constexpr char SXslTemplateClass[] = "{xmlsvc.XslTemplate}";
inline constexpr char SXslProcessorClass[] = "{xmlsvc.XslProcessor}";

// Console.
inline constexpr char SConsoleWriteError[] = "Console write error: %s";

// What the XML services refuse or report in their own words.
inline constexpr char SExternalEntity[] =
    "The document refers to the external entity '%s', which is never loaded";
inline constexpr char SStylesheetNotParsed[] = "The stylesheet does not parse: %s";
inline constexpr char STooManyModules[] =
    "The stylesheet loads more than %d modules with xsl:import and xsl:include";
inline constexpr char SStylesheetTerminated[] = "The stylesheet ended the transformation";
inline constexpr char SStylesheetTerminatedWith[] = "The stylesheet ended the transformation: %s";
inline constexpr char STransformationStopped[] = "The transformation was stopped: the run is ending";
inline constexpr char STemplateRecursion[] =
    "Templates nested deeper than %d levels, in template %s";
inline constexpr char SVariableRecursion[] =
    "More than %d variables and parameters in use, in template %s";
inline constexpr char SInvalidParameterName[] = "Invalid parameter name %s";
inline constexpr char SInvalidParameterValue[] = "The value of parameter %s is not UTF-8 text";

}  // namespace msg
