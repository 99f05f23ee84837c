// Serves a folder (build-web/) on 127.0.0.1 only, for trying the page and
// for the browser tests: `node web/serve.js build-web 8000` (port 0 picks a
// free one). The address it listens on is printed as its first line.
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
};

function serve(root, port, onListening) {
  const base = path.resolve(root);
  const server = http.createServer((request, response) => {
    const asked = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const file = path.join(base, asked.endsWith("/") ? asked + "index.html" : asked);
    // Nothing outside the folder, whatever the path says.
    if (file !== base && !file.startsWith(base + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.stat(file, (error, info) => {
      if (error || !info.isFile()) {
        response.writeHead(404, { "Content-Type": "text/plain" }).end("Not found\n");
        return;
      }
      response.writeHead(200, {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Content-Length": info.size,
        "Cache-Control": "no-cache",
      });
      fs.createReadStream(file).pipe(response);
    });
  });
  server.listen(port, "127.0.0.1", () => onListening(server.address().port));
  return server;
}

module.exports = { serve };

if (require.main === module) {
  const root = process.argv[2] || "build-web";
  const port = Number(process.argv[3] || 8000);
  if (!fs.existsSync(path.join(root, "index.html"))) {
    console.error(root + "/index.html is missing: run `make web` first.");
    process.exit(1);
  }
  serve(root, port, (at) => console.log("Serving " + root + " at http://127.0.0.1:" + at + "/"));
}
