// A request body kept as a string that grows as the bytes come, not as the
// client declares: a declared length costs the client nothing to send, so
// room for it is not taken up front.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>

namespace quorvel::web::framework {

struct GrowingBody {
  using value_type = std::string;

  static std::uint64_t size(const value_type& body) { return body.size(); }

  class reader {
   public:
    template <bool isRequest, class Fields>
    reader(boost::beast::http::header<isRequest, Fields>&, value_type& body) : body_(body) {}

    void init(const boost::optional<std::uint64_t>& length, boost::system::error_code& ec) {
      if (length) {
        declared_ = *length;
        body_.reserve(static_cast<size_t>(std::min<std::uint64_t>(*length, kFirstRoom)));
      }
      ec = {};
    }

    template <class ConstBufferSequence>
    std::size_t put(const ConstBufferSequence& buffers, boost::system::error_code& ec) {
      const std::size_t needed = body_.size() + boost::asio::buffer_size(buffers);
      if (needed > body_.capacity() && declared_ > 0) {
        // Room doubles as the bytes come, up to the declared length and not
        // beyond it.
        body_.reserve(static_cast<size_t>(std::min<std::uint64_t>(declared_, std::max(needed, 2 * body_.capacity()))));
      }
      std::size_t n = 0;
      for (auto b : boost::beast::buffers_range_ref(buffers)) {
        body_.append(static_cast<const char*>(b.data()), b.size());
        n += b.size();
      }
      ec = {};
      return n;
    }

    void finish(boost::system::error_code& ec) { ec = {}; }

   private:
    static constexpr std::uint64_t kFirstRoom = 64u << 10;
    value_type& body_;
    std::uint64_t declared_ = 0;
  };
};

}  // namespace quorvel::web::framework
