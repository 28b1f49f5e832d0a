/*
 * Checks the exact text exchanged with the Groq API, without any network: the JSON and multipart
 * bodies that are sent, the decoding of replies, and the Spanish messages shown for failures.
 * Requests are compared as whole strings, so key order and escaping count too. A chat reply passes
 * through two stages: decodeChat checks its shape and returns an empty optional if that is wrong,
 * then messageText extracts the text or throws an APIError. HTTP failures go through httpError,
 * which builds the same error type from status and body.
 */
#include "core/assistant/groqapi.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>

using namespace brisvel::core;
using Error = GroqAPI::APIError;
using Kind = GroqAPIError::Kind;
using Message = GroqAPI::ChatMessage;

// Parts that are all text are joined with a blank line into one string, and no parts at all give
// an empty string. The role is user unless set.
TEST(GroqWire, chatMessageContent) {
    Message twoTexts;
    twoTexts.role = Message::Role::system;
    twoTexts.parts = {Message::Text{"uno"}, Message::Text{"dos \"y\" ñ"}};
    EXPECT_EQ(twoTexts.toJson(), R"({"role":"system","content":"uno\n\ndos \"y\" ñ"})");

    Message empty;
    EXPECT_EQ(empty.toJson(), R"({"role":"user","content":""})");

    // One image is enough to turn the content into an array of typed parts. The bytes FF D8 FF
    // encode to /9j/, and each slash is then escaped as \/ in the JSON, also inside the data URL.
    const Message photos = Message::userMessage("Indicaciones:\nx", {std::string("\xFF\xD8\xFF", 3), "ab"});
    EXPECT_EQ(photos.toJson(),
              R"({"role":"user","content":[{"type":"text","text":"Indicaciones:\nx"},)"
              R"({"type":"image_url","image_url":{"url":"data:image\/jpeg;base64,\/9j\/"}},)"
              R"({"type":"image_url","image_url":{"url":"data:image\/jpeg;base64,YWI="}}]})");
    EXPECT_EQ(Message::userMessage("t", {}).toJson(), R"({"role":"user","content":"t"})");
}

// Unset optional fields are left out of the JSON instead of being written as null.
TEST(GroqWire, chatRequestKeys) {
    GroqAPI::ChatRequest request{"openai/gpt-oss-120b",
                                 {Message::systemMessage("s"), Message::userMessage("u", {})},
                                 std::nullopt,
                                 std::nullopt};
    EXPECT_EQ(request.toJson(),
              R"({"model":"openai\/gpt-oss-120b","messages":[{"role":"system","content":"s"},)"
              R"({"role":"user","content":"u"}]})");
    request.temperature = 0.2;
    request.responseFormat = "json_object";
    EXPECT_EQ(request.toJson(),
              R"({"model":"openai\/gpt-oss-120b","messages":[{"role":"system","content":"s"},)"
              R"({"role":"user","content":"u"}],"temperature":0.2,)"
              R"("response_format":{"type":"json_object"}})");
}

// Covers each padding length. The bytes FB FF split into the values 62, 63 and 60, giving "+/8=",
// which pins the standard alphabet and not the URL variant.
TEST(GroqWire, base64) {
    EXPECT_EQ(base64Encoded(""), "");
    EXPECT_EQ(base64Encoded("f"), "Zg==");
    EXPECT_EQ(base64Encoded("fo"), "Zm8=");
    EXPECT_EQ(base64Encoded("foo"), "Zm9v");
    EXPECT_EQ(base64Encoded("foobar"), "Zm9vYmFy");
    EXPECT_EQ(base64Encoded(std::string("\xFB\xFF", 2)), "+/8=");
}

// A choice must have a message object, but the object may be empty, and a null finish_reason
// counts as absent. A value of the wrong type makes the whole reply unreadable.
TEST(GroqWire, replyDecoders) {
    const auto chat = GroqAPI::decodeChat(
        R"({"id":"x","choices":[{"message":{"content":"hola","role":"assistant"},"finish_reason":"stop"},)"
        R"({"message":{},"finish_reason":null}]})");
    ASSERT_TRUE(chat);
    ASSERT_EQ(chat->choices.size(), 2u);
    EXPECT_EQ(chat->choices[0].content, "hola");
    EXPECT_EQ(chat->choices[0].finishReason, "stop");
    EXPECT_FALSE(chat->choices[1].content);
    EXPECT_FALSE(chat->choices[1].finishReason);
    for (const char* bad : {R"({"choices":[{"finish_reason":"stop"}]})", R"({"choices":null})", R"({})", "[]",
                            R"({"choices":[{"message":{"content":5}}]})", R"({"choices":[{"message":null}]})",
                            R"({"choices":[{"message":{},"finish_reason":1}]})", "no", ""}) {
        EXPECT_FALSE(GroqAPI::decodeChat(bad)) << bad;
    }

    // The spaces around the text survive decoding.
    EXPECT_EQ(GroqAPI::decodeTranscription(R"({"text":" hola ","x_groq":{}})")->text, " hola ");
    EXPECT_FALSE(GroqAPI::decodeTranscription(R"({"text":null})"));
    EXPECT_FALSE(GroqAPI::decodeTranscription(R"({"text":1})"));

    // Only an explicit false hides a model; a missing or null flag counts as active. The order is
    // by byte value, so "B" comes before "a".
    const auto models = GroqAPI::decodeModelList(
        R"({"object":"list","data":[{"id":"b","active":false},{"id":"c"},{"id":"a","active":null},{"id":"B","active":true}]})");
    ASSERT_TRUE(models);
    EXPECT_EQ(GroqAPI::activeModelIDs(*models), (std::vector<std::string>{"B", "a", "c"}));
    // One entry with a flag of the wrong type or without an ID rejects the whole list.
    EXPECT_FALSE(GroqAPI::decodeModelList(R"({"data":[{"id":"a","active":"yes"}]})"));
    EXPECT_FALSE(GroqAPI::decodeModelList(R"({"data":[{"active":true}]})"));
    EXPECT_FALSE(GroqAPI::decodeModelList(R"({"data":{}})"));
}

TEST(GroqWire, multipartBody) {
    // The audio holds a zero byte and a line break, so its length is given explicitly; a plain
    // literal would end at the zero. Both must reach the body unchanged.
    const auto form = GroqAPI::multipartBody(std::string("A\0\r\nB", 5), "dictado-1.m4a",
                                             "whisper-large-v3-turbo", " es\n");
    // The boundary is a fixed prefix plus an uppercase version 4 UUID: the 4 opens the third
    // group, and 8, 9, A or B the fourth.
    ASSERT_TRUE(std::regex_match(
        form.boundary,
        std::regex("BrisvelBoundary-[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << form.boundary;
    const std::string b = "--" + form.boundary + "\r\n";
    // The file is the last field, and the language has lost its surrounding whitespace.
    const std::string expected =
        b + "Content-Disposition: form-data; name=\"model\"\r\n\r\nwhisper-large-v3-turbo\r\n" + b +
        "Content-Disposition: form-data; name=\"response_format\"\r\n\r\njson\r\n" + b +
        "Content-Disposition: form-data; name=\"temperature\"\r\n\r\n0\r\n" + b +
        "Content-Disposition: form-data; name=\"language\"\r\n\r\nes\r\n" + b +
        "Content-Disposition: form-data; name=\"file\"; filename=\"dictado-1.m4a\"\r\n"
        "Content-Type: audio/mp4\r\n\r\n" +
        std::string("A\0\r\nB", 5) + "\r\n";
    EXPECT_EQ(form.body, expected);
    // The body stops after the file's line break. The closing line is separate and has to be sent
    // after it, or the form stays unterminated.
    EXPECT_EQ(GroqAPI::closingLine(form.boundary), "--" + form.boundary + "--\r\n");

    // A language of nothing but whitespace drops the field altogether. Each call also makes a new
    // boundary.
    const auto automatic = GroqAPI::multipartBody("x", "a.wav", "m", " \t\n");
    EXPECT_EQ(automatic.body.find("name=\"language\""), std::string::npos);
    EXPECT_NE(automatic.boundary, form.boundary);
}

// The type follows the extension after the last dot, in any letter case, so "a.b.Ogg" is
// audio/ogg. In "dir.wav/clip" the dot belongs to the directory and the name has no extension.
TEST(GroqWire, audioContentTypes) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.m4a", "audio/mp4"},
        {"a.M4A", "audio/mp4"},
        {"a.mp4", "audio/mp4"},
        {"a.mp3", "audio/mpeg"},
        {"a.mpeg", "audio/mpeg"},
        {"a.mpga", "audio/mpeg"},
        {"a.wav", "audio/wav"},
        {"a.ogg", "audio/ogg"},
        {"a.webm", "audio/webm"},
        {"a.flac", "audio/flac"},
        {"a.aac", "application/octet-stream"},
        {"grabacion", "application/octet-stream"},
        {"a.b.Ogg", "audio/ogg"},
        {"dir.wav/clip", "application/octet-stream"},
        {"", "application/octet-stream"},
    };
    for (const auto& [name, type] : cases) {
        EXPECT_EQ(GroqAPI::audioContentType(name), type) << name;
    }
}

// Status and code together choose the sentence: a 400 with model_decommissioned reads like a 404,
// but "Model_Not_Found" falls back to the general text because codes are case-sensitive. The
// service's own message is trimmed and appended in some cases, left out for 401 and 503, and
// ignored when blank or not a string. A body that isn't JSON, as with 413, still gives a usable
// error.
TEST(GroqWire, errorTable) {
    struct Case {
        int status;
        const char* body;
        const char* description;
    };
    const Case cases[] = {
        {401, R"({"error":{"message":"Invalid API Key","code":"invalid_api_key"}})",
         "Groq rechazó la clave de API. Revísala en Configuración → Asistente."},
        {404, R"({"error":{"message":"The model x does not exist","code":"model_not_found"}})",
         "El modelo no existe o ya no está disponible en tu cuenta. Elige otro en Configuración → "
         "Asistente.\n\nThe "
         "model x does not exist"},
        {400, R"({"error":{"message":" gone ","code":"model_decommissioned"}})",
         "El modelo no existe o ya no está disponible en tu cuenta. Elige otro en Configuración → "
         "Asistente.\n\ngone"},
        {400, R"({"error":{"code":"json_validate_failed"}})",
         "El modelo no devolvió recordatorios en el formato esperado. Intenta de nuevo o elige otro modelo."},
        {400, R"({"error":{"message":"x","code":"Model_Not_Found"}})",
         "Groq respondió con un error (400).\n\nx"},
        {429, R"({"error":{"message":"Rate limit"}})",
         "Se alcanzó el límite de uso de Groq. Espera un momento e intenta de nuevo.\n\nRate limit"},
        {413, "<html>Too large</html>", "El audio o las fotos son demasiado grandes para Groq."},
        {503, R"({"error":{"message":"down","code":"x"}})",
         "Groq no está disponible ahora (error 503). Intenta de nuevo en un momento."},
        {418, R"({"error":{"message":"teapot"}})", "Groq respondió con un error (418).\n\nteapot"},
        {422, R"({"error":{"message":" \n "}})", "Groq respondió con un error (422)."},
        {400, R"({"error":{"message":5}})", "Groq respondió con un error (400)."},
        {302, "", "Groq respondió con un error (302)."},
    };
    for (const Case& c : cases) {
        const Error error = GroqAPI::httpError(c.status, c.body);
        EXPECT_EQ(error.kind(), Kind::http);
        EXPECT_EQ(error.errorDescription(), c.description) << c.status << c.body;
        // what() must carry the same text as errorDescription().
        EXPECT_STREQ(error.what(), c.description);
    }
    EXPECT_EQ(Error(Kind::missingKey).errorDescription(),
              "Falta la clave de API de Groq. Agrégala en Configuración → Asistente.");
    EXPECT_EQ(Error(Kind::emptyResponse).errorDescription(),
              "Groq no devolvió ningún texto. Intenta de nuevo.");
    EXPECT_EQ(Error(Kind::truncated).errorDescription(),
              "La respuesta de Groq se cortó antes de terminar. Intenta con una nota más corta.");
    EXPECT_EQ(Error(Kind::invalidResponse).errorDescription(),
              "Groq devolvió una respuesta que no se pudo leer.");

    // Equality covers the code as well as kind, status and message, so an error without a code
    // differs from one with it.
    EXPECT_EQ(GroqAPI::httpError(404, R"({"error":{"message":"m","code":"c"}})"), Error::http(404, "m", "c"));
    EXPECT_FALSE(GroqAPI::httpError(404, R"({"error":{"message":"m"}})") == Error::http(404, "m", "c"));
    EXPECT_FALSE(Error(Kind::truncated) == Error(Kind::emptyResponse));
}

// A long message of the service is cut to 500 user-perceived characters, never inside one, and ends
// with "…"; a message of exactly 500 stays whole.
TEST(GroqWire, aLongMessageIsCutAtACharacterBoundary) {
    const auto repeated = [](std::string_view piece, std::size_t times) {
        std::string out;
        for (std::size_t i = 0; i < times; ++i) {
            out += piece;
        }
        return out;
    };
    // The first piece is 3 bytes and two code points, the second 11 bytes and three, yet each is
    // one character to the reader. Counting bytes or code points would cut too early or split one.
    const std::string accented = "e\xCC\x81";                                  // e + combining acute
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"; // man ZWJ woman
    // In the last case the first 500 characters end in a space, which is trimmed before the
    // ellipsis, so 499 letters remain. The 15 MB case runs the cut on a very large message.
    const struct {
        const char* name;
        std::string message;
        std::string shown;
    } cases[] = {
        {"500 plain", std::string(500, 'a'), std::string(500, 'a')},
        {"501 plain", std::string(501, 'a'), std::string(500, 'a') + "…"},
        {"15 MB plain", std::string(15'000'000, 'a'), std::string(500, 'a') + "…"},
        {"combining marks", repeated(accented, 700), repeated(accented, 500) + "…"},
        {"joined emoji", repeated(family, 600), repeated(family, 500) + "…"},
        {"cut after a space", std::string(499, 'a') + " " + std::string(10, 'b'),
         std::string(499, 'a') + "…"},
    };
    for (const auto& c : cases) {
        // The message is pasted into the JSON unescaped, so the cases must not contain quotes or
        // backslashes.
        const Error error = GroqAPI::httpError(400, R"({"error":{"message":")" + c.message + R"("}})");
        EXPECT_EQ(error, Error::http(400, c.shown, std::nullopt)) << c.name;
    }
}

// The text comes from the first choice and is returned untrimmed, though whitespace alone counts
// as empty.
TEST(GroqWire, messageText) {
    const auto text = [](const char* body) { return GroqAPI::messageText(*GroqAPI::decodeChat(body)); };
    EXPECT_EQ(text(R"({"choices":[{"message":{"content":"  hola \n"}},{"message":{}}]})"), "  hola \n");
    const auto kindOf = [&](const char* body) {
        try {
            text(body);
        } catch (const Error& error) {
            return error.kind();
        }
        // Reached when nothing was thrown. None of the expectations below asks for this kind, so a
        // missing exception fails the test.
        return Kind::http;
    };
    // A finish reason of "length" wins even though there is text, so a reply that was cut off is
    // not passed on as complete.
    EXPECT_EQ(kindOf(R"({"choices":[{"message":{"content":"x"},"finish_reason":"length"}]})"),
              Kind::truncated);
    EXPECT_EQ(kindOf(R"({"choices":[]})"), Kind::emptyResponse);
    EXPECT_EQ(kindOf(R"({"choices":[{"message":{"content":" \n"}}]})"), Kind::emptyResponse);
    // The second choice has text, but it is not used to stand in for an empty first one.
    EXPECT_EQ(kindOf(R"({"choices":[{"message":{}},{"message":{"content":"x"}}]})"), Kind::emptyResponse);
}
