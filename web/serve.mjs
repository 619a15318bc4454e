// A static file server for build/web/ on 127.0.0.1 only: `scripts/web --serve [PORT]` and the
// browser tests. Serves regular files inside its folder and nothing else: no listing, no parent
// folders, no symbolic link that leads out of it. Sends validators (ETag and Last-Modified), so a
// revisit costs 304s, and compresses what compresses (gzip), as a static host does.
//   node web/serve.mjs FOLDER [PORT]   prints "http://127.0.0.1:PORT/" once it listens (PORT 0: a free one)
//
// The tests also play the hosts players meet (`caching`):
//   'no-cache'    every file revalidated (the default)
//   'validators'  no Cache-Control at all: the browser guesses how long a file stays fresh
//   'max-age'     every file fresh for an hour
//   'long-js'     scripts fresh for a year, the rest revalidated
import { createServer } from 'node:http';
import { readFile, realpath, stat } from 'node:fs/promises';
import { createHash } from 'node:crypto';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.pack': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.script': 'text/plain; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
};
// PNG and MP3 are compressed already.
const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.css', '.json', '.wasm', '.data', '.pack', '.webmanifest', '.svg',
                              '.script', '.txt']);
const CACHINGS = new Set(['no-cache', 'validators', 'max-age', 'long-js']);

function cacheControl(caching, extension) {
  switch (caching) {
    case 'validators': return null;
    case 'max-age': return 'max-age=3600';
    case 'long-js': return extension === '.js' ? 'max-age=31536000' : 'no-cache';
    default: return 'no-cache';
  }
}

// Resolves to { url, server, bytesSent(), requests, use(folder), route(pattern, handler), close() }.
export async function serve(folder, port = 0, { caching = 'no-cache' } = {}) {
  if (!CACHINGS.has(caching)) throw new Error(`unknown caching '${caching}'`);
  let root = await realpath(resolve(folder));
  let sent = 0;
  const requests = []; // [method, path, status] of each request
  const bodies = new Map(); // file -> { mtimeMs, size, etag, body, gzipped }
  const routes = []; // tests: [pattern, handler(request, response, next)] tried before the files

  async function load(file, info) {
    const known = bodies.get(file);
    if (known && known.mtimeMs === info.mtimeMs && known.size === info.size) return known;
    const body = await readFile(file);
    const etag = '"' + createHash('sha256').update(body).digest('base64url').slice(0, 22) + '"';
    const entry = { mtimeMs: info.mtimeMs, size: info.size, etag, body, gzipped: null };
    bodies.set(file, entry);
    return entry;
  }

  // The file a path names, its symbolic links followed, or null when it is not a regular file
  // inside the folder.
  async function locate(pathname) {
    let file = normalize(join(root, pathname));
    if (file !== root && !file.startsWith(root + sep)) return null;
    try {
      file = await realpath(file);
      if (file !== root && !file.startsWith(root + sep)) return null;
      let info = await stat(file);
      if (info.isDirectory()) {
        file = await realpath(join(file, 'index.html'));
        if (!file.startsWith(root + sep)) return null;
        info = await stat(file);
      }
      return info.isFile() ? { file, info } : null;
    } catch {
      return null;
    }
  }

  const server = createServer(async (request, response) => {
    const route = routes.find(([pattern]) => pattern.test(request.url));
    if (route) {
      requests.push([request.method, request.url, 'route']);
      route[1](request, response, () => files(request, response));
      return;
    }
    files(request, response);
  });
  async function files(request, response) {
    const answer = (status, headers, body) => {
      requests.push([request.method, request.url, status]);
      response.writeHead(status, headers);
      if (body && request.method !== 'HEAD') {
        sent += body.length;
        response.end(body);
      } else {
        response.end();
      }
    };
    try {
      if (request.method !== 'GET' && request.method !== 'HEAD') {
        answer(405, { Allow: 'GET, HEAD', 'Content-Type': 'text/plain' }, Buffer.from('method not allowed\n'));
        return;
      }
      let pathname;
      try {
        pathname = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
      } catch {
        answer(400, { 'Content-Type': 'text/plain' }, Buffer.from('bad request\n'));
        return;
      }
      const found = pathname.includes('\0') ? null : await locate(pathname);
      if (!found) {
        answer(404, { 'Content-Type': 'text/plain' }, Buffer.from('not found\n'));
        return;
      }
      const entry = await load(found.file, found.info);
      const extension = extname(found.file);
      const gzip = COMPRESSIBLE.has(extension) && /\bgzip\b/.test(request.headers['accept-encoding'] || '');
      const etag = gzip ? entry.etag.replace(/"$/, '-gz"') : entry.etag;
      const headers = { ETag: etag, 'Last-Modified': new Date(Math.floor(entry.mtimeMs / 1000) * 1000).toUTCString() };
      if (COMPRESSIBLE.has(extension)) headers.Vary = 'Accept-Encoding';
      const control = cacheControl(caching, extension);
      if (control) headers['Cache-Control'] = control;
      const ifNoneMatch = request.headers['if-none-match'];
      const ifModifiedSince = Date.parse(request.headers['if-modified-since'] || '');
      const unchanged = ifNoneMatch !== undefined
        ? ifNoneMatch.split(',').map((t) => t.trim().replace(/^W\//, '')).some((t) => t === etag || t === '*')
        : Number.isFinite(ifModifiedSince) && Math.floor(entry.mtimeMs / 1000) * 1000 <= ifModifiedSince;
      if (unchanged) {
        answer(304, headers, null);
        return;
      }
      let body = entry.body;
      if (gzip) {
        entry.gzipped = entry.gzipped || gzipSync(entry.body, { level: 9 });
        body = entry.gzipped;
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Type'] = TYPES[extension] || 'application/octet-stream';
      headers['Content-Length'] = body.length;
      answer(200, headers, body);
    } catch {
      answer(500, { 'Content-Type': 'text/plain' }, Buffer.from('server error\n'));
    }
  }
  return new Promise((done, failed) => {
    server.once('error', failed);
    server.listen(port, '127.0.0.1', () => {
      done({
        url: `http://127.0.0.1:${server.address().port}/`,
        server,
        requests,
        bytesSent: () => sent,
        // Another build in the same place: what a deploy does to a host.
        async use(other) {
          root = await realpath(resolve(other));
          bodies.clear();
        },
        // Tests: requests whose URL matches `pattern` go to handler(request, response, next)
        // (next() serves the file as usual); returns a function that removes the route.
        route(pattern, handler) {
          const entry = [pattern, handler];
          routes.unshift(entry);
          return () => { const at = routes.indexOf(entry); if (at >= 0) routes.splice(at, 1); };
        },
        close: () => new Promise((closed) => { server.closeAllConnections?.(); server.close(closed); }),
      });
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node serve.mjs FOLDER [PORT]');
    process.exit(2);
  }
  serve(folder, Number(port || 0)).then(({ url }) => console.log(url)).catch((error) => {
    console.error(`serve: ${error.message}`);
    process.exit(1);
  });
}
