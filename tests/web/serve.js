// A static server of a page's folder on loopback, as the page's own server
// serves it: a file's precompressed form (NAME.br, NAME.gz) with its
// Content-Encoding when the browser takes it, browsers told to keep the
// files with a hash in their names for good and to ask again for the others
// (index.html, sw.js). The tests switch the folder it serves (a new version),
// cut it off (no network), and read what it sent.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.ttf': 'font/ttf',
};
const HASHED = /\.[0-9a-f]{12}\.[a-z]+$/;

class PageServer {
  constructor(folder) {
    this.folder = path.resolve(folder);
    this.sent = [];  // {path, encoding, bytes, at (ms since 1970)} of each answer
    this.extra = new Map();  // path -> [type, body]: pages of the test's own
    this.sockets = new Set();
    this.server = http.createServer((request, response) => this.answer(request, response));
    this.server.on('connection', (socket) => {
      this.sockets.add(socket);
      socket.on('close', () => this.sockets.delete(socket));
    });
  }

  // Starts listening on a free loopback port (the same port again after a cut); resolves to the base URL.
  start() {
    return new Promise((resolve, reject) => {
      this.server.once('error', reject);
      this.server.listen(this.port || 0, '127.0.0.1', () => {
        this.port = this.server.address().port;
        resolve(this.base());
      });
    });
  }

  base() {
    return `http://127.0.0.1:${this.port}/`;
  }

  // Stops answering and drops every open connection: the network is gone.
  cut() {
    for (const socket of this.sockets) socket.destroy();
    return new Promise((resolve) => this.server.close(() => resolve()));
  }

  serveFolder(folder) {
    this.folder = path.resolve(folder);
  }

  bytesSent(filter = () => true) {
    return this.sent.filter(filter).reduce((sum, answer) => sum + answer.bytes, 0);
  }

  answer(request, response) {
    const pathname = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (this.extra.has(pathname)) {
      const [type, body] = this.extra.get(pathname);
      response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-cache' });
      response.end(body);
      return;
    }
    const name = pathname.replace(/^\/+/, '') || 'index.html';
    const file = path.join(this.folder, path.normalize(name));
    if (!file.startsWith(this.folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
      return;
    }
    const accepted = String(request.headers['accept-encoding'] || '');
    let body = file;
    let encoding = '';
    for (const [suffix, name] of [['.br', 'br'], ['.gz', 'gzip']]) {
      if (new RegExp(`\\b${name}\\b`).test(accepted) && fs.existsSync(file + suffix)) {
        body = file + suffix;
        encoding = name;
        break;
      }
    }
    const headers = {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Content-Length': fs.statSync(body).size,
      'Cache-Control': HASHED.test(name) ? 'public, max-age=31536000, immutable' : 'no-cache',
      Vary: 'Accept-Encoding',
    };
    if (encoding) headers['Content-Encoding'] = encoding;
    response.writeHead(200, headers);
    this.sent.push({ path: pathname, encoding, bytes: headers['Content-Length'], at: Date.now() });
    fs.createReadStream(body).pipe(response);
  }
}

module.exports = { PageServer };
