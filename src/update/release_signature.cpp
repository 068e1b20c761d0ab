/*
 * Checks release archives against minisign signatures with libsodium. parsePublicKey turns base64
 * key text into a key id and an Ed25519 key, and builtInReleaseKeys applies it to each compiled-in
 * text. verifyReleaseSignature reads the signature file, and verifyReleaseSignatureText then
 * checks in order: the four-line shape, the prehashed algorithm, a known key id, the archive's
 * BLAKE2b-512 hash against the first signature, the trusted comment against the second, and
 * finally that the comment names this asset and version. Each failure has its own
 * SignatureVerdict, which signatureVerdictReason turns into the reason shown to the user.
 */
#include "update/release_signature.h"

#include <sodium.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/file_open.h"
#include "platform/file_read.h"
#include "platform/utf8_path.h"
#include "release/message.h"
#include "release/tr.h"
#include "release_keys.h"

namespace scf {
namespace {

// minisign's layouts: a public key is "Ed", the key id and the key; a signature is the
// algorithm ("ED" prehashed, "Ed" legacy), the key id and the Ed25519 signature.
constexpr std::size_t kKeyIdBytes = 8;
// With libsodium's 32-byte Ed25519 public keys, this comes to 2 + 8 + 32 = 42 bytes.
constexpr std::size_t kPublicKeyBlob = 2 + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES;
// With 64-byte Ed25519 signatures, this comes to 2 + 8 + 64 = 74 bytes.
constexpr std::size_t kSignatureBlob = 2 + kKeyIdBytes + crypto_sign_BYTES;
// 64 bytes: the prehash that the "ED" signature covers.
constexpr std::size_t kHashBytes = crypto_generichash_BYTES_MAX;  // BLAKE2b-512
constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
// A signature file is four short lines; minisign's comments are at most 1024 bytes.
constexpr std::size_t kSignatureFileLimit = 4096;
// The archive is hashed in 1 MiB pieces, so memory use does not grow with the archive's size.
constexpr std::size_t kReadChunk = std::size_t{1} << 20;

bool sodiumReady() {
  // sodium_init returns 0 on the first call and 1 on later ones, and both count as ready. The
  // function-local static runs it only once, and its initialisation is thread-safe.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Base64 (the standard alphabet with padding, as minisign writes it) of exactly `size` bytes;
// anything else in the text, even one stray character, is refused.
bool decodeExactly(std::string_view text, unsigned char* out, std::size_t size) {
  // Base64 of n bytes takes at most 4*ceil(n/3) characters, so a 42-byte key allows 56 characters;
  // a longer text is refused before decoding.
  if (text.empty() || text.size() > 4 * ((size + 2) / 3)) return false;
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(out, size, text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return false;
  }
  // The ignore argument is null, so no whitespace is skipped. Every character must be consumed and
  // exactly size bytes produced.
  return length == size && end == text.data() + text.size();
}

std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A trailing \r is cut, so CRLF files read like LF ones. A final \n yields no empty last line,
    // while blank lines inside the text are kept.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The archive's BLAKE2b-512 hash, read in pieces.
bool hashFile(const std::string& path, unsigned char (&hash)[kHashBytes]) {
  // The unique_ptr closes the file on every return path.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openFile(path, "rb"), &std::fclose);
  if (!file) return false;
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, kHashBytes);
  std::vector<unsigned char> buffer(kReadChunk);
  for (;;) {
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
    if (got > 0) crypto_generichash_update(&state, buffer.data(), got);
    // A short read means end of file or an error; ferror then tells the two apart, so a read error
    // fails instead of hashing part of the file.
    if (got < buffer.size()) break;
  }
  if (std::ferror(file.get())) return false;
  crypto_generichash_final(&state, hash, kHashBytes);
  return true;
}

// Whether the trusted comment's fields (separated by tabs or spaces) hold exactly one
// file:<asset> and one version:<version>, both naming this release.
bool commentNamesRelease(std::string_view comment, const std::string& assetName,
                         const std::string& version) {
  int files = 0;
  int versions = 0;
  bool fileMatches = false;
  bool versionMatches = false;
  while (!comment.empty()) {
    const std::size_t end = comment.find_first_of(" \t");
    const std::string_view field = comment.substr(0, end);
    // Runs of separators produce empty fields, which match neither prefix and are skipped.
    if (field.rfind("file:", 0) == 0) {
      ++files;
      // A later file: field overwrites this flag, which is why exactly one file: field is required
      // below.
      fileMatches = field.substr(5) == assetName;
    } else if (field.rfind("version:", 0) == 0) {
      ++versions;
      versionMatches = field.substr(8) == version;
    }
    if (end == std::string_view::npos) break;
    comment.remove_prefix(end + 1);
  }
  // For example, "file:a version:1 version:1" fails on the count even though both version fields
  // match.
  return files == 1 && versions == 1 && fileMatches && versionMatches;
}

}  // namespace

bool parsePublicKey(std::string_view text, SignatureKey& key) {
  if (!sodiumReady()) return false;
  // A whole .pub file: the key is its last non-empty line.
  std::string_view line;
  // Whitespace is trimmed from the end of each line, and the last non-empty one wins, so a leading
  // comment line is passed over.
  for (std::string_view candidate : linesOf(text)) {
    while (!candidate.empty() && (candidate.back() == ' ' || candidate.back() == '\t'))
      candidate.remove_suffix(1);
    if (!candidate.empty()) line = candidate;
  }
  unsigned char blob[kPublicKeyBlob];
  // The two leading bytes must be 'E' and 'd'. A text of the wrong length, or a key with another
  // algorithm tag, is refused.
  if (!decodeExactly(line, blob, sizeof blob) || blob[0] != 'E' || blob[1] != 'd') return false;
  std::copy(blob + 2, blob + 2 + kKeyIdBytes, key.id.begin());
  std::copy(blob + 2 + kKeyIdBytes, blob + kPublicKeyBlob, key.key.begin());
  return true;
}

std::vector<SignatureKey> builtInReleaseKeys() {
  std::vector<SignatureKey> keys;
  for (const char* text : kReleasePublicKeys) {
    SignatureKey key;
    // Null entries and texts that do not parse are dropped silently. An empty result makes every
    // verification return noTrustedKey.
    if (text != nullptr && parsePublicKey(text, key)) keys.push_back(key);
  }
  return keys;
}

SignatureVerdict verifyReleaseSignature(const std::string& archivePath,
                                        const std::string& signaturePath,
                                        const std::string& assetName, const std::string& version,
                                        const std::vector<SignatureKey>& keys) {
  const std::optional<std::string> text = readSmallFile(signaturePath, kSignatureFileLimit);
  if (!text) {
    std::error_code error;
    // A file that exists but yields no text within the limit counts as malformed; an absent one
    // counts as missing.
    return std::filesystem::exists(utf8Path(signaturePath), error) ? SignatureVerdict::malformed
                                                                   : SignatureVerdict::missing;
  }
  return verifyReleaseSignatureText(archivePath, *text, assetName, version, keys);
}

SignatureVerdict verifyReleaseSignatureText(const std::string& archivePath,
                                            std::string_view signature,
                                            const std::string& assetName,
                                            const std::string& version,
                                            const std::vector<SignatureKey>& keys) {
  // Keys are checked first, so a build without keys reports that even when the signature text is
  // empty.
  if (keys.empty()) return SignatureVerdict::noTrustedKey;
  if (signature.empty()) return SignatureVerdict::missing;
  if (!sodiumReady()) return SignatureVerdict::unreadable;

  // Four lines: the untrusted comment, the signature, the trusted comment, its signature.
  std::vector<std::string_view> lines = linesOf(signature);
  // Blank lines at the end are dropped, so a trailing newline does not change the count of four.
  while (!lines.empty() && lines.back().empty())
    lines.pop_back();
  if (lines.size() != 4 || lines[0].rfind(kUntrustedPrefix, 0) != 0 ||
      lines[2].rfind(kTrustedPrefix, 0) != 0) {
    return SignatureVerdict::malformed;
  }
  unsigned char blob[kSignatureBlob];
  unsigned char global[crypto_sign_BYTES];
  if (!decodeExactly(lines[1], blob, sizeof blob) ||
      !decodeExactly(lines[3], global, sizeof global)) {
    return SignatureVerdict::malformed;
  }
  // A legacy signature gets its own verdict, not malformed, so the reason names the old kind.
  if (blob[0] == 'E' && blob[1] == 'd') return SignatureVerdict::legacyAlgorithm;
  if (blob[0] != 'E' || blob[1] != 'D') return SignatureVerdict::malformed;

  const SignatureKey* signer = nullptr;
  for (const SignatureKey& key : keys) {
    // Only the key id chooses the key; when two keys share an id, the later one in keys is used.
    if (std::equal(key.id.begin(), key.id.end(), blob + 2)) signer = &key;
  }
  if (signer == nullptr) return SignatureVerdict::unknownKey;

  unsigned char hash[kHashBytes];
  if (!hashFile(archivePath, hash)) return SignatureVerdict::unreadable;
  const unsigned char* archiveSignature = blob + 2 + kKeyIdBytes;
  // The signature covers the 64-byte hash, not the archive's own bytes.
  if (crypto_sign_verify_detached(archiveSignature, hash, sizeof hash, signer->key.data()) != 0) {
    return SignatureVerdict::badSignature;
  }

  // The trusted comment is signed together with the archive's signature, so it cannot be moved
  // to another archive or changed.
  const std::string_view comment = lines[2].substr(kTrustedPrefix.size());
  // The global signature covers the archive's 64 signature bytes followed by the trusted comment's
  // text.
  std::string signedText(reinterpret_cast<const char*>(archiveSignature), crypto_sign_BYTES);
  signedText.append(comment);
  if (crypto_sign_verify_detached(global, reinterpret_cast<const unsigned char*>(signedText.data()),
                                  signedText.size(), signer->key.data()) != 0) {
    return SignatureVerdict::badComment;
  }
  // The comment's fields are only examined after its signature has held.
  if (!commentNamesRelease(comment, assetName, version)) return SignatureVerdict::otherRelease;
  return SignatureVerdict::valid;
}

Message signatureVerdictReason(SignatureVerdict verdict) {
  switch (verdict) {
    case SignatureVerdict::valid:
      return {};
    case SignatureVerdict::missing:
      return message(N_("no signature was published with it"));
    case SignatureVerdict::malformed:
      return message(N_("its signature file is damaged"));
    case SignatureVerdict::legacyAlgorithm:
      return message(N_("its signature is of an old kind this launcher no longer accepts"));
    case SignatureVerdict::unknownKey:
      return message(N_("it is signed with a key this launcher does not know"));
    case SignatureVerdict::badSignature:
      return message(N_("the download does not match its signature"));
    case SignatureVerdict::badComment:
      return message(N_("the description in its signature was altered"));
    case SignatureVerdict::otherRelease:
      return message(N_("its signature is for another release"));
    case SignatureVerdict::unreadable:
      return message(N_("the download cannot be read"));
    case SignatureVerdict::noTrustedKey:
      return message(N_("this launcher was built without the makers' key"));
  }
  // Reached only by a value outside the enumerators listed above.
  return {};
}

Message unsignedUpdateMessage(SignatureVerdict verdict) {
  // The reason for the verdict fills the %s, so a valid verdict leaves it empty.
  return message(N_("The update was not installed: it is not signed by the game's makers (%s)."),
                 {signatureVerdictReason(verdict)});
}

}  // namespace scf
