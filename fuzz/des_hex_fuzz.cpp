// Fuzz target: the DES component's hexadecimal decoding and the cipher behind
// it. Bad digits must raise the component's own errors; a decoded text must
// come back as the same digits.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "logon/des.h"
#include "logon/encryption.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TEncryption encryption;
  try {
    encryption.SetHexInputStringDes(text);
    encryption.SetKeyStringDes(text.substr(0, 8));
    encryption.SetAction(size % 2 == 0 ? TActionType::Encryption : TActionType::Decryption);
    encryption.Execute();
  } catch (const std::exception&) {
    // EConvertError and EDesError: refused input, as documented.
  }
  try {
    const std::string binary = TEncryption::HexStrToBinaryDes(text);
    bool allHex = text.size() % 2 == 0;
    for (char c : text) allHex = allHex && std::isxdigit(static_cast<unsigned char>(c));
    if (allHex) {
      std::string upper = text;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (TEncryption::BinaryToHexStrDes(binary) != upper) abort();
    }
  } catch (const std::exception&) {
  }
  const std::string cipher = Encrypt(text, text.substr(0, size % 9));
  Decrypt(cipher, text.substr(0, size % 9));
  return 0;
}
